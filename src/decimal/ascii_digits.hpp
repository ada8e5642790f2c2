// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstring>

namespace fpsum::decimal {

// Eight ASCII bytes handled as one 64-bit word (first byte lowest), so that
// runs of digits are checked and valued eight at a time.
inline std::uint64_t load_eight(const char* text) {
  std::uint64_t word;
  std::memcpy(&word, text, sizeof word);
  return word;
}

// True when all eight bytes are '0'..'9': no byte minus '0' borrows below 0
// and no byte plus (0x7F - '9') reaches 0x80.
inline bool all_eight_digits(std::uint64_t word) {
  return (((word - 0x3030303030303030ull) | (word + 0x4646464646464646ull)) & 0x8080808080808080ull) == 0;
}

// True when all sixteen bytes of two words are digits: one test for both.
inline bool all_sixteen_digits(std::uint64_t first, std::uint64_t second) {
  return (((first - 0x3030303030303030ull) | (first + 0x4646464646464646ull) | (second - 0x3030303030303030ull) |
           (second + 0x4646464646464646ull)) &
          0x8080808080808080ull) == 0;
}

// Value of eight ASCII digits, the first the most significant: adjacent
// digits are merged into 2-, then 4-, then 8-digit lanes; no lane overflows.
inline std::uint32_t eight_digits_value(std::uint64_t word) {
  word -= 0x3030303030303030ull;
  word = (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FFull;
  word = (word * 100 + (word >> 16)) & 0x0000FFFF0000FFFFull;
  return static_cast<std::uint32_t>(word * 10000 + (word >> 32));
}

// Value of `count` ASCII digits appended to the digits of `value` (at most
// 19 digits in all).
inline std::uint64_t digits_value(const char* text, int count, std::uint64_t value = 0) {
  for (; count >= 8; count -= 8, text += 8) value = value * 100000000 + eight_digits_value(load_eight(text));
  for (; count > 0; --count, ++text) value = value * 10 + static_cast<std::uint64_t>(*text - '0');
  return value;
}

}  // namespace fpsum::decimal
