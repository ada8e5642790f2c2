// SPDX-License-Identifier: MIT
#pragma once

// Decimal text of 64-bit integers for the number fields: exact-length
// digit blocks written from registers, without division loops or library
// calls.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace fpsum::decimal {

// 10^k for 0 <= k <= 19, every power of ten below 2^64.
inline constexpr auto kPowersOfTen64 = [] {
  std::array<std::uint64_t, 20> table{};
  table[0] = 1;
  for (std::size_t k = 1; k < table.size(); ++k) table[k] = table[k - 1] * 10;
  return table;
}();

// Moves count <= 16 bytes with at most two overlapping loads and stores of
// 8, 4, 2 or 1 bytes, no library call and no byte loop. Both loads come
// before either store, so the two ranges may overlap.
template <typename Word>
inline void move_two_words(char* out, const char* from, int count) {
  Word head;
  Word tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + count - sizeof tail, sizeof tail);
  std::memcpy(out, &head, sizeof head);
  std::memcpy(out + count - sizeof tail, &tail, sizeof tail);
}

inline void move_short(char* out, const char* from, int count) {
  if (count >= 8) {
    move_two_words<std::uint64_t>(out, from, count);
  } else if (count >= 4) {
    move_two_words<std::uint32_t>(out, from, count);
  } else if (count >= 2) {
    move_two_words<std::uint16_t>(out, from, count);
  } else if (count == 1) {
    *out = *from;
  }
}

// The eight digits of value < 10^8 as ASCII bytes, the first digit in the
// lowest byte, without a table or a loop: the value is split into 4-digit
// lanes, each lane into 2-digit lanes, each of those into digits, all lanes
// at once. In a lane holding y, y * 2^k - q * (b * 2^k - 1) with q = y / b
// leaves q in the low half and y - q * b in the high half; the quotients
// come from multiply-and-shift (y * 5243 >> 19 is y / 100 for y < 10^4,
// y * 103 >> 10 is y / 10 for y < 100) and no lane overflows into the next.
inline std::uint64_t eight_digit_word(std::uint32_t value) {
  std::uint64_t lanes = value / 10000 | static_cast<std::uint64_t>(value % 10000) << 32;
  lanes = (lanes << 16) - ((lanes * 5243 >> 19) & 0x0000007F0000007Full) * ((100 << 16) - 1);
  lanes = (lanes << 8) - ((lanes * 103 >> 10) & 0x000F000F000F000Full) * ((10 << 8) - 1);
  return lanes + 0x3030303030303030ull;
}

// Stores the low sizeof(Word) bytes of `bytes`, lowest byte first.
template <typename Word>
inline void store_bytes(char* out, std::uint64_t bytes) {
  auto word = static_cast<Word>(bytes);
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = 0; i < sizeof word; ++i) out[i] = static_cast<char>(bytes >> (8 * i));
  } else {
    std::memcpy(out, &word, sizeof word);
  }
}

// The last `count` (1 to 8) digits of an eight-digit word, as at most two
// overlapping stores straight from the register. Returns the first digit
// written, so that callers need not read it back from memory.
inline char write_last_digits(std::uint64_t word, int count, char* out) {
  const std::uint64_t head = word >> (8 * (8 - count));  // the first of the wanted digits lowest
  if (count >= 4) {
    store_bytes<std::uint32_t>(out, head);
    store_bytes<std::uint32_t>(out + count - 4, word >> 32);
  } else if (count >= 2) {
    store_bytes<std::uint16_t>(out, head);
    store_bytes<std::uint16_t>(out + count - 2, word >> 48);
  } else {
    *out = static_cast<char>(word >> 56);
  }
  return static_cast<char>(head);
}

// Writes `value` < 10^count (count <= 2) in exactly `count` digits;
// returns the first.
inline char write_one_or_two_digits(std::uint32_t value, int count, char* out) {
  if (count == 2) {
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
  } else {
    out[0] = static_cast<char>('0' + value);
  }
  return out[0];
}

// The leading count <= 8 digits of a number, the block that has no fixed
// length: one or two digits (the common case of 17 or 18 digits, and of
// exponents) without the eight-digit machinery.
inline char write_leading_digits(std::uint32_t value, int count, char* out) {
  if (count <= 2) return write_one_or_two_digits(value, count, out);
  return write_last_digits(eight_digit_word(value), count, out);
}

// Writes `value` < 10^count (count <= 19) in exactly `count` digits,
// leading zeros included, into out[0..count): eight-digit blocks computed
// independently of each other. Returns the first digit.
inline char write_decimal(std::uint64_t value, int count, char* out) {
  constexpr std::uint64_t kTenPow8 = 100000000;
  if (count <= 8) return write_leading_digits(static_cast<std::uint32_t>(value), count, out);
  const std::uint64_t high = value / kTenPow8;
  store_bytes<std::uint64_t>(out + count - 8, eight_digit_word(static_cast<std::uint32_t>(value % kTenPow8)));
  if (count <= 16) return write_leading_digits(static_cast<std::uint32_t>(high), count - 8, out);
  store_bytes<std::uint64_t>(out + count - 16, eight_digit_word(static_cast<std::uint32_t>(high % kTenPow8)));
  return write_leading_digits(static_cast<std::uint32_t>(high / kTenPow8), count - 16, out);
}

}  // namespace fpsum::decimal
