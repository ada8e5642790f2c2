// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

namespace fpsum::decimal {

// A decimal number as typed, reduced to its kept significant digits:
// value = (-1)^negative * W * 10^exponent, W the kept digits as an integer,
// nudged just above that when `truncated` (a non-zero digit was dropped).
// Up to 19 digits W is `head` alone: the usual number is valued as it is
// read and its digits are never copied. Longer ones are spelled out.
struct DecimalNumber {
  static constexpr int kMaxKeptDigits = 54;
  static constexpr int kHeadDigits = 19;  // every 19-digit integer is below 2^64
  std::array<char, kMaxKeptDigits> digits;  // '0'..'9', digits[0] != '0'; read only beyond kHeadDigits
  int digit_count = 0;        // 0: the value is zero (of the written sign)
  std::uint64_t head = 0;     // the first min(digit_count, kHeadDigits) digits as an integer
  std::int64_t exponent = 0;  // power of ten of the last kept digit
  bool negative = false;
  bool truncated = false;
};

// Kept significant digits: 27 for binary32 and binary64, 54 for binary128.
inline constexpr int kKeptDigitsSingleDouble = 27;
inline constexpr int kKeptDigitsQuad = 54;
// A number of more digits than its head keeps all of the head's digits.
static_assert(kKeptDigitsSingleDouble > DecimalNumber::kHeadDigits && kKeptDigitsQuad > DecimalNumber::kHeadDigits);

}  // namespace fpsum::decimal
