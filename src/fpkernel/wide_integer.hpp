// SPDX-License-Identifier: MIT
#pragma once

// 128-bit and 256-bit unsigned helpers for the binary128 kernel. Everything is
// built on `unsigned __int128` so that the compiler can use the processor's
// 64x64->128 multiply and add-with-carry.

#include <bit>
#include <cstdint>

namespace fpsum::wide {

using u128 = unsigned __int128;

constexpr u128 make_u128(std::uint64_t high, std::uint64_t low) {
  return (u128{high} << 64) | low;
}
constexpr std::uint64_t high_half(u128 x) { return static_cast<std::uint64_t>(x >> 64); }
constexpr std::uint64_t low_half(u128 x) { return static_cast<std::uint64_t>(x); }

// Leading zero bits of x; 128 for zero.
constexpr int count_leading_zeros(u128 x) {
  const std::uint64_t high = high_half(x);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(low_half(x));
}

// Trailing zero bits of x; 128 for zero.
constexpr int count_trailing_zeros(u128 x) {
  const std::uint64_t low = low_half(x);
  return low != 0 ? std::countr_zero(low) : 64 + std::countr_zero(high_half(x));
}

// x << places for places below 64, spelt so that no test for shifts of 64
// or more is generated.
constexpr u128 shift_left_below_64(u128 x, int places) {
  const std::uint64_t high = (high_half(x) << places) | ((low_half(x) >> 1) >> (63 - places));
  return make_u128(high, low_half(x) << places);
}

// x >> places for places below 64, likewise.
constexpr u128 shift_right_below_64(u128 x, int places) {
  const std::uint64_t low = (low_half(x) >> places) | ((high_half(x) << 1) << (63 - places));
  return make_u128(high_half(x) >> places, low);
}

// A significand followed by 64 more bits below its last place: `extra` bit 63
// is worth half a unit of `sig`, and bit 0 is "sticky": it is set whenever any
// nonzero bit lies further down, so a nonzero tail is never mistaken for zero
// and never for exactly half.
struct Extended {
  u128 sig;
  std::uint64_t extra;
};

// The full 256-bit product of two 128-bit values.
struct U256 {
  u128 high;
  u128 low;
};

constexpr U256 multiply_full(u128 a, u128 b) {
  const std::uint64_t a0 = low_half(a), a1 = high_half(a);
  const std::uint64_t b0 = low_half(b), b1 = high_half(b);
  const u128 p00 = u128{a0} * b0;
  const u128 p01 = u128{a0} * b1;
  const u128 p10 = u128{a1} * b0;
  const u128 p11 = u128{a1} * b1;
  // Below 3 * 2^64: the three middle contributions cannot overflow 128 bits.
  const u128 middle = u128{high_half(p00)} + low_half(p01) + low_half(p10);
  return {p11 + high_half(p01) + high_half(p10) + high_half(middle),
          make_u128(low_half(middle), low_half(p00))};
}

// floor((high:low) / divisor) and the remainder; requires high < divisor so
// that the quotient fits in 64 bits. On x86-64 this is the one-instruction
// 128-by-64 divide; the compiler's own 128-bit division is a library call
// that cannot assume the quotient fits.
inline std::uint64_t divide_128_by_64(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                      std::uint64_t& remainder) {
#if defined(__x86_64__)
  std::uint64_t quotient;
  asm("divq %[divisor]" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), [divisor] "rm"(divisor));
  return quotient;
#else
  const u128 dividend = make_u128(high, low);
  const auto quotient = static_cast<std::uint64_t>(dividend / divisor);
  remainder = low - quotient * divisor;  // exact modulo 2^64, and below 2^64
  return quotient;
#endif
}

// Long division in base 2^64 by a normalised 128-bit divisor v = v1:v0
// (top bit set) by Knuth's method: a remainder u = u1:u0 below v gives the
// next digit floor(u 2^64 / v), which the hardware divide of u1:u0 by v1
// alone (capped at 2^64 - 1 when u1 = v1) overestimates by at most two.

// That estimate: the digit, one more or two more. Requires remainder < divisor.
inline std::uint64_t estimate_digit(u128 remainder, u128 divisor) {
  const std::uint64_t v1 = high_half(divisor);
  if (high_half(remainder) == v1) [[unlikely]] return ~std::uint64_t{0};  // the divide would overflow
  std::uint64_t unused;
  return divide_128_by_64(high_half(remainder), low_half(remainder), v1, unused);
}

// The digit floor(remainder * 2^64 / divisor); remainder becomes remainder *
// 2^64 minus digit * divisor. Requires remainder < divisor.
inline std::uint64_t next_digit(u128& remainder, u128 divisor) {
  const std::uint64_t v1 = high_half(divisor), v0 = low_half(divisor);
  const std::uint64_t u1 = high_half(remainder), u0 = low_half(remainder);
  // rest = u 2^64 - digit * v modulo 2^128, and whether it is negative.
  std::uint64_t digit;
  u128 rest;
  bool negative;
  if (u1 != v1) [[likely]] {  // u1 < v1: digit * v1 + r = u1:u0
    std::uint64_t r;
    digit = divide_128_by_64(u1, u0, v1, r);
    const u128 partial = make_u128(r, 0);
    const u128 product = u128{digit} * v0;
    rest = partial - product;
    negative = partial < product;
  } else {  // digit 2^64 - 1: rest = (u0 - v0) 2^64 + v, with u0 < v0
    digit = ~std::uint64_t{0};
    rest = make_u128(u0 - v0, 0) + divisor;
    negative = make_u128(v0 - u0, 0) > divisor;
  }
  // At most two corrections, with masks: the first is as good as a coin
  // toss on random operands. Each adds v back until the sum carries out.
  for (int step = 0; step < 2; ++step) {
    const std::uint64_t mask = std::uint64_t{0} - std::uint64_t{negative};
    const u128 sum = rest + make_u128(v1 & mask, v0 & mask);
    negative = negative && sum >= rest;  // no carry: still below zero
    rest = sum;
    digit += mask;
  }
  remainder = rest;
  return digit;
}

}  // namespace fpsum::wide
