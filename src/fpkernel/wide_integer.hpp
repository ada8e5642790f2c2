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

// A normalised 128-bit divisor (top bit set) with its reciprocal, for long
// division in base 2^64 by the method of Moller and Granlund ("Improved
// division by invariant integers"): one hardware divide makes the
// reciprocal, after which every quotient digit costs a few multiplies and
// no unpredictable branch.
class Divisor128 {
 public:
  explicit Divisor128(u128 value) : value_(value), inverse_(reciprocal(value)) {}

  // floor(remainder * 2^64 / divisor) or a neighbour (one less or one
  // more), from a multiply and an add: the first step of next_digit, for
  // callers that can tell when the neighbour would matter. Requires
  // remainder < divisor.
  std::uint64_t estimate_digit(u128 remainder) const {
    return high_half(u128{inverse_} * high_half(remainder) + remainder) + 1;
  }

  // floor(remainder * 2^64 / divisor); remainder becomes remainder * 2^64
  // minus digit * divisor. Requires remainder < divisor.
  std::uint64_t next_digit(u128& remainder) const {
    const std::uint64_t d1 = high_half(value_);
    const std::uint64_t u2 = high_half(remainder), u1 = low_half(remainder);
    const u128 estimate = u128{inverse_} * u2 + remainder;
    std::uint64_t digit = high_half(estimate);
    const std::uint64_t fraction = low_half(estimate);
    // Remainder for digit + 1, computed modulo 2^128.
    u128 rest = make_u128(u1 - digit * d1, 0) - u128{low_half(value_)} * digit - value_;
    digit += 1;
    // That digit is one too large exactly when the rest's top word is at
    // least the estimate's fraction word; corrected with masks.
    const std::uint64_t too_large = std::uint64_t{0} - (high_half(rest) >= fraction);
    digit += too_large;
    rest += make_u128(high_half(value_) & too_large, low_half(value_) & too_large);
    if (rest >= value_) [[unlikely]] {
      digit += 1;
      rest -= value_;
    }
    remainder = rest;
    return digit;
  }

 private:
  // floor((2^192 - 1) / value) - 2^64.
  static std::uint64_t reciprocal(u128 value) {
    const std::uint64_t d1 = high_half(value), d0 = low_half(value);
    std::uint64_t unused;
    // floor((2^128 - 1) / d1) - 2^64, the reciprocal of the top word.
    std::uint64_t inverse = divide_128_by_64(~d1, ~std::uint64_t{0}, d1, unused);
    // Account for d0: lower the reciprocal by up to four while it
    // overshoots, with masks since the corrections depend on the data.
    std::uint64_t product = d1 * inverse + d0;
    const std::uint64_t first = product < d0;
    const std::uint64_t second = first & (product >= d1);
    inverse -= first + second;
    product -= d1 * (first + second);
    const u128 t = u128{inverse} * d0;
    product += high_half(t);
    const std::uint64_t third = product < high_half(t);
    const std::uint64_t fourth = third & (make_u128(product, low_half(t)) >= value);
    inverse -= third + fourth;
    return inverse;
  }

  u128 value_;
  std::uint64_t inverse_;
};

}  // namespace fpsum::wide
