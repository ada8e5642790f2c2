// SPDX-License-Identifier: MIT
#pragma once

// The two 16-bit binary formats of machine-learning accelerators, held as
// their bit patterns and computed in software:
//   Half      IEEE binary16: sign, 5 exponent bits (bias 15), 10 fraction
//             bits; p = 11, normal exponents -14..15
//   BFloat16  bfloat16 (the top half of a binary32): sign, 8 exponent bits
//             (bias 127), 7 fraction bits; p = 8, normal exponents -126..127
// Arithmetic rounds to nearest with ties to even and always has gradual
// underflow: no processor mode applies to them. NaN operands follow the rule
// of the Binary128 operations.

#include <cstdint>

#include "fpkernel/float_traits.hpp"
#include "fpkernel/ulp.hpp"

namespace fpsum {

template <int ExponentBits, int FractionBits>
struct SmallBinary {
  static_assert(1 + ExponentBits + FractionBits == 16);
  static constexpr int kExponentBits = ExponentBits;
  static constexpr int kFractionBits = FractionBits;
  static constexpr std::uint16_t kSignBit = 0x8000;
  static constexpr std::uint16_t kExponentField = ((1u << ExponentBits) - 1) << FractionBits;
  static constexpr std::uint16_t kFractionMask = (1u << FractionBits) - 1;
  // The top fraction bit: set in a quiet NaN, clear in a signalling one.
  static constexpr std::uint16_t kQuietBit = 1u << (FractionBits - 1);

  std::uint16_t bits = 0;

  constexpr bool sign() const { return (bits & kSignBit) != 0; }
  // The pattern without its sign: finite magnitudes order like their values.
  constexpr std::uint16_t magnitude() const { return static_cast<std::uint16_t>(bits & ~kSignBit); }
  constexpr bool is_nan() const { return magnitude() > kExponentField; }
  constexpr bool is_signaling_nan() const { return is_nan() && (bits & kQuietBit) == 0; }
  constexpr bool is_infinity() const { return magnitude() == kExponentField; }
  constexpr bool is_finite() const { return magnitude() < kExponentField; }
  constexpr bool is_zero() const { return magnitude() == 0; }
  constexpr bool is_subnormal() const { return magnitude() != 0 && magnitude() <= kFractionMask; }

  static constexpr SmallBinary positive_infinity() { return {kExponentField}; }
  static constexpr SmallBinary largest_finite() { return {static_cast<std::uint16_t>(kExponentField - 1)}; }
  // Produced by every invalid operation: sign set, quiet bit set, payload zero.
  static constexpr SmallBinary default_nan() {
    return {static_cast<std::uint16_t>(kSignBit | kExponentField | kQuietBit)};
  }

  // Identity of the bit patterns (not IEEE equality; see `equal`).
  friend constexpr bool same_bits(SmallBinary a, SmallBinary b) { return a.bits == b.bits; }
};

using Half = SmallBinary<5, 10>;
using BFloat16 = SmallBinary<8, 7>;

template <int ExponentBits, int FractionBits>
struct FloatTraits<SmallBinary<ExponentBits, FractionBits>> {
  using Bits = std::uint16_t;
  static constexpr int kExponentBits = ExponentBits;
  static constexpr int kFractionBits = FractionBits;
  static constexpr std::int32_t kBias = (1 << (ExponentBits - 1)) - 1;
  static constexpr std::int32_t kPrecision = FractionBits + 1;
  static Bits to_bits(SmallBinary<ExponentBits, FractionBits> x) { return x.bits; }
  static SmallBinary<ExponentBits, FractionBits> from_bits(Bits bits) { return {bits}; }
};

// a + b and a - b, rounded once to nearest with ties to even; gradual
// underflow, overflow to infinity; x + (-x) = +0 and (-0) + (-0) = -0;
// infinity - infinity gives the default NaN; a NaN operand gives a NaN by
// the Binary128 rule (subtract does not flip a NaN b's sign).
Half add(Half a, Half b);
Half subtract(Half a, Half b);
BFloat16 add(BFloat16 a, BFloat16 b);
BFloat16 subtract(BFloat16 a, BFloat16 b);

// IEEE equality: 1 when equal (+0 equals -0), else 0; NaNs are never equal.
int equal(Half a, Half b);
int equal(BFloat16 a, BFloat16 b);
// a == 0 in the IEEE sense: true for +0 and -0 only, a subnormal is not zero.
bool compares_equal_to_zero(Half a);
bool compares_equal_to_zero(BFloat16 a);

// The dialogue's rules over the bits, as for Binary128: exponent(x) is the e
// with 2^(e-1) <= |x| < 2^e (subnormals included; 0 for zeros, infinities
// and NaNs), power_of_two(n) is 2^n rounded once (subnormals kept, +0 below
// half the smallest subnormal), ulp(x) = 2^(exponent(x) - p): 2^-p for zero,
// +0 for the subnormals whose 2^(e - p) lies below half the smallest one.
std::int32_t exponent(Half x);
std::int32_t exponent(BFloat16 x);
template <>
Half power_of_two<Half>(std::int32_t n);
template <>
BFloat16 power_of_two<BFloat16>(std::int32_t n);
Half ulp(Half x);
BFloat16 ulp(BFloat16 x);

// IEEE nextUp and nextDown: the neighbouring value above (below); from a
// zero the smallest subnormal of that direction, past the largest finite
// value the infinity, an infinity pointing that way stays. A NaN comes back
// quieted.
Half next_up(Half x);
Half next_down(Half x);
BFloat16 next_up(BFloat16 x);
BFloat16 next_down(BFloat16 x);

}  // namespace fpsum
