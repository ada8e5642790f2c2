// SPDX-License-Identifier: MIT
// Decimal to binary32 through binary64 arithmetic.
//
// The value is formed exactly as the program's binary32 input has always
// formed it, so that the same text gives the same binary32 bits: the digits
// in groups of nine accumulated in binary64, one binary64 multiplication by
// the binary64 power of ten, then one rounding to binary32. Every binary64
// intermediate is a normal number (the cases that would leave the normal
// range are settled beforehand), and the final rounding is done on the
// bits, so flush-to-zero and denormals-are-zero cannot change the result.
#include <array>
#include <bit>
#include <cstdint>

#include "decimal/ascii_digits.hpp"
#include "decimal/decimal_to_binary.hpp"

namespace fpsum::decimal {
namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

constexpr int kGroupDigits = 9;
// 10^k for k <= 9, exact in binary64.
constexpr std::array<double, 10> kSmallPowers = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// Below this power the binary64 power of ten is formed as a product of two.
constexpr int kLeastDirectPower = -46;
constexpr int kGreatestPower = 38;

// digits + q at or below this: the value is under 10^-46 < 2^-152, which
// the binary64 product cannot lift to more than 2^-150, so it becomes zero.
constexpr std::int64_t kZeroAtOrBelow = -46;
// digits - 1 + q at or above this: the value is at least 10^39, an overflow.
constexpr std::int64_t kOverflowAtOrAbove = 39;

// 10^k for k <= 19.
constexpr std::array<u64, 20> kIntegerPowers = [] {
  std::array<u64, 20> powers{};
  u64 power = 1;
  for (u64& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// The kept digits [from, to) as an integer, counted from the most significant.
double group_value(const DecimalNumber& number, int from, int to) {
  if (number.digit_count > DecimalNumber::kHeadDigits) {
    return static_cast<double>(digits_value(number.digits.data() + from, to - from));
  }
  const u64 above = number.head / kIntegerPowers[static_cast<std::size_t>(number.digit_count - to)];
  return static_cast<double>(above % kIntegerPowers[static_cast<std::size_t>(to - from)]);
}

// The kept digits as a binary64 value: first group of nine as an integer,
// then for each further group of k digits: times 10^k, plus the group, each
// operation rounded to binary64.
double accumulate_groups(const DecimalNumber& number) {
  const int n = number.digit_count;
  double value = group_value(number, 0, n < kGroupDigits ? n : kGroupDigits);
  for (int from = kGroupDigits; from < n; from += kGroupDigits) {
    const int to = from + kGroupDigits < n ? from + kGroupDigits : n;
    value = value * kSmallPowers[static_cast<std::size_t>(to - from)];
    value = value + group_value(number, from, to);
  }
  return value;
}

// Rounds a positive binary64 value to binary32, to nearest with ties to
// even and gradual underflow; false on overflow (infinity included).
bool round_to_binary32(double magnitude, bool negative, float& result) {
  constexpr int kPrecision = 24;
  constexpr int kMinExponent = -126;
  const u64 bits = std::bit_cast<u64>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  if (biased == 0x7FF) return false;
  const int exponent = biased - 1023;
  const int kept = exponent >= kMinExponent ? kPrecision : kPrecision - (kMinExponent - exponent);
  u32 rounded = 0;
  if (biased != 0 && kept >= 0) {
    const u64 significand = (bits & ((u64{1} << 52) - 1)) | (u64{1} << 52);
    const int rest_bits = 53 - kept;  // 29..53
    const u64 rest = significand & ((u64{1} << rest_bits) - 1);
    const u64 half = u64{1} << (rest_bits - 1);
    u64 mantissa = significand >> rest_bits;
    if (rest > half || (rest == half && (mantissa & 1) != 0)) ++mantissa;
    const u64 biased32 = exponent >= kMinExponent ? static_cast<u64>(exponent - kMinExponent) : 0;
    rounded = static_cast<u32>((biased32 << (kPrecision - 1)) + mantissa);
    if (rounded >= 0x7F800000u) return false;
  }
  result = std::bit_cast<float>(rounded | (negative ? 0x80000000u : 0u));
  return true;
}

// The binary64 powers of ten from 10^-46 to 10^38, each correctly rounded.
struct PowerTable {
  std::array<double, kGreatestPower - kLeastDirectPower + 1> values{};
  PowerTable() {
    for (int k = kLeastDirectPower; k <= kGreatestPower; ++k) {
      DecimalNumber one;
      one.digit_count = 1;
      one.head = 1;
      one.exponent = k;
      decimal_to_binary64(one, values[static_cast<std::size_t>(k - kLeastDirectPower)]);
    }
  }
};

}  // namespace

double binary64_power_of_ten(int k) {
  static const PowerTable table;
  return table.values[static_cast<std::size_t>(k - kLeastDirectPower)];
}

bool decimal_to_binary32(const DecimalNumber& number, float& result) {
  const std::int64_t digits = number.digit_count;
  const std::int64_t q = number.exponent;
  if (digits == 0 || digits + q <= kZeroAtOrBelow) {
    result = std::bit_cast<float>(number.negative ? 0x80000000u : 0u);
    return true;
  }
  if (digits - 1 + q >= kOverflowAtOrAbove) return false;
  // Here -72 <= q <= 38, so both factors below are normal binary64 values.
  const int k = static_cast<int>(q);
  const double power = k >= kLeastDirectPower
                           ? binary64_power_of_ten(k)
                           : binary64_power_of_ten(kLeastDirectPower) * binary64_power_of_ten(k - kLeastDirectPower);
  return round_to_binary32(accumulate_groups(number) * power, number.negative, result);
}

}  // namespace fpsum::decimal
