// SPDX-License-Identifier: MIT
#include "fpkernel/binary128.hpp"
#include "fpkernel/binary128_kernel.hpp"

namespace fpsum {

namespace {

using namespace b128kernel;

// Below this working exponent a significand is shifted down by more than 115
// places when it is denormalised: all of it lands below the rounding bit, so
// only its being nonzero matters and the digits need not be computed.
constexpr std::int32_t kOnlyStickyExp = -116;

// The rounded quotient of two nonzero finite operands in working form.
inline Binary128 divide_normalized(bool negative, const Normalized& x, const Normalized& y) {
  // Dividend and divisor moved to the top of 128 bits with the dividend in
  // [divisor / 2, divisor), so the 128-bit quotient lies in [2^127, 2^128):
  // 113 significand bits, 15 more for rounding, and the remainder as sticky.
  // A coin toss on random operands, so used as a number, not a branch.
  const auto smaller = static_cast<std::int32_t>(x.sig < y.sig);
  // The quotient's significand will be (x.sig / y.sig) * 2^113 (or 2^112).
  const std::int32_t exp = x.exp - y.exp + kBias - 1 - smaller;
  if (exp < kOnlyStickyExp) [[unlikely]] return round_and_pack(negative, exp, kImplicitBit, 0);
  u128 remainder = wide::shift_left_below_64(x.sig, 14 + smaller);
  const u128 divisor = y.sig << 15;
  const std::uint64_t high_digit = wide::next_digit(remainder, divisor);
  // The low digit holds the 15 bits below the last place, the top one
  // worth half a unit. Its estimate is the digit or up to two more, so
  // unless its low 14 bits are 0, 1 or 2, the exact digit lies in the same
  // half unit (2^14 of the digit) and not on its lower end: it rounds alike
  // and the result is inexact. Only otherwise (3 in 2^14 random quotients)
  // is the exact digit needed, with its remainder.
  std::uint64_t low_digit = wide::estimate_digit(remainder, divisor);
  std::uint64_t sticky = 1;
  constexpr std::uint64_t kQuarterUnit = std::uint64_t{1} << 14;
  if ((low_digit & (kQuarterUnit - 1)) <= 2) [[unlikely]] {
    low_digit = wide::next_digit(remainder, divisor);
    sticky = remainder != 0;
  }
  const u128 quotient = wide::make_u128(high_digit, low_digit);
  return round_and_pack(negative, exp, quotient >> 15, (low_digit << 49) | sticky);
}

// Operands that are not both normal: subnormals, zeros, infinities, NaNs.
Binary128 divide_unusual(const Binary128& a, const Binary128& b, bool negative) {
  const bool nonzero_finite = a.is_finite() && b.is_finite() && !a.is_zero() && !b.is_zero();
  if (nonzero_finite) return divide_normalized(negative, normalize(a), normalize(b));
  if (a.is_nan() || b.is_nan()) return propagate_nan(a, b);
  if (a.is_infinity()) return b.is_infinity() ? b128::kDefaultNaN : signed_infinity(negative);
  if (b.is_infinity()) return signed_zero(negative);
  if (b.is_zero()) return a.is_zero() ? b128::kDefaultNaN : signed_infinity(negative);
  return signed_zero(negative);  // 0 / finite nonzero
}

}  // namespace

Binary128 divide(const Binary128& a, const Binary128& b) {
  const bool negative = a.sign() != b.sign();
  if (!both_normal(a, b)) [[unlikely]] return divide_unusual(a, b, negative);
  return divide_normalized(negative, normal_operand(a), normal_operand(b));
}

}  // namespace fpsum
