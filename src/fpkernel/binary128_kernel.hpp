// SPDX-License-Identifier: MIT
#pragma once

// Internal pieces shared by the binary128 operations: field access, operand
// normalisation, the one rounding routine and the NaN rule.
//
// Working form. A finite value is sig * 2^(exp - 16494) with `sig` a 113-bit
// significand whose leading bit sits at bit 112 (the implicit bit). For a
// normal value of biased exponent E that gives exp = E - 1; a subnormal keeps
// exp = 0 with sig below 2^112. Packing is then simply (exp << 112) + sig: the
// implicit bit adds the missing 1 to the exponent field, and a rounding carry
// out of the significand moves into the exponent by itself.

#include <bit>
#include <cfenv>
#include <cstdint>

#include "fpkernel/binary128.hpp"
#include "fpkernel/rounding_direction.hpp"
#include "fpkernel/wide_integer.hpp"

namespace fpsum::b128kernel {

using wide::u128;

inline constexpr std::uint32_t kMaxBiasedExponent = 0x7FFF;  // infinities and NaNs
inline constexpr std::int32_t kBias = 16383;
inline constexpr int kFractionBits = 112;
inline constexpr u128 kImplicitBit = u128{1} << kFractionBits;
inline constexpr u128 kFractionMask = kImplicitBit - 1;
// The largest working exponent of a finite result: E = 0x7FFE.
inline constexpr std::int32_t kLargestFiniteExp = 0x7FFD;

constexpr u128 to_bits(const Binary128& x) { return wide::make_u128(x.hi, x.lo); }
// A bit copy: Binary128 holds the low half first, as a little-endian u128
// does. Unlike building the struct from two halves, it keeps GCC from
// assembling the result in a vector register through memory.
static_assert(std::endian::native == std::endian::little);
constexpr Binary128 from_bits(u128 bits) { return std::bit_cast<Binary128>(bits); }
constexpr u128 fraction_of(const Binary128& x) { return to_bits(x) & kFractionMask; }
constexpr u128 sign_bit(bool negative) { return u128{negative} << 127; }

constexpr Binary128 signed_zero(bool negative) { return from_bits(sign_bit(negative)); }
constexpr Binary128 signed_infinity(bool negative) {
  return from_bits(sign_bit(negative) | (u128{kMaxBiasedExponent} << kFractionBits));
}

// A significand below 2^113 with its extra bits, shifted right by `places`
// into sig:extra without a branch (the shift count is a coin toss on random
// operands). From 115 places on the value is a nonzero tail below a quarter
// unit whatever the exact count, and such tails round alike in every
// direction, also after a one-place renormalisation; so the count is capped
// at 127. The old extra bits only stick, which keeps their rounding class
// as long as places >= 1; callers shifting by 0 pass extra = 0.
constexpr wide::Extended shift_right_capped(u128 sig, std::uint64_t extra, std::uint32_t places) {
  const std::uint32_t count = places < 127 ? places : 127;
  const u128 lost = (sig << 1) << (127 - count);  // the shifted-out bits, at the top
  return {sig >> count, wide::high_half(lost) | (wide::low_half(lost) != 0) | (extra != 0)};
}

// A nonzero finite operand in working form, subnormals shifted up so that the
// leading bit is at 112 (their exp then drops to zero or below).
struct Normalized {
  std::int32_t exp;
  u128 sig;
};

// True when both operands are normal (0 < E < 0x7FFF): the fast path of
// multiply and divide. Unsigned wrap-around sends E = 0 off it with 0x7FFF.
constexpr bool both_normal(const Binary128& a, const Binary128& b) {
  return a.biased_exponent() - 1 < kMaxBiasedExponent - 1 &&
         b.biased_exponent() - 1 < kMaxBiasedExponent - 1;
}

// A normal operand in working form.
constexpr Normalized normal_operand(const Binary128& x) {
  return {static_cast<std::int32_t>(x.biased_exponent()) - 1, fraction_of(x) | kImplicitBit};
}

constexpr Normalized normalize(const Binary128& x) {
  const auto biased = static_cast<std::int32_t>(x.biased_exponent());
  const std::int32_t subnormal = biased == 0;
  const u128 sig = fraction_of(x) | (u128(1 - subnormal) << kFractionBits);
  const int shift = wide::count_leading_zeros(sig) - (127 - kFractionBits);  // 0 when normal
  return {biased - 1 + subnormal - shift, sig << shift};
}

// A significand that may have carried into bit 113, brought back below 2^113
// by halving (jamming the lost bit into extra) without a branch: on random
// operands the carry is a coin toss. `carry` is the places shifted, 0 or 1.
struct Renormalized {
  u128 sig;
  std::uint64_t extra;
  std::int32_t carry;
};

constexpr Renormalized renormalize_carry(u128 sig, std::uint64_t extra) {
  const auto carry = static_cast<std::uint32_t>(sig >> (kFractionBits + 1));
  const std::uint64_t lost_bit = (wide::low_half(sig) << 63) & (std::uint64_t{0} - carry);
  return {sig >> carry, lost_bit | (extra >> carry) | (extra & carry), static_cast<std::int32_t>(carry)};
}

// The value an overflowing result takes: infinity, or the largest finite value
// when the rounding direction points back toward zero.
inline Binary128 overflow_result(bool negative, int direction) {
  const bool to_infinity = direction == kToNearest ||
                           (direction == kUpward && !negative) ||
                           (direction == kDownward && negative);
  if (to_infinity) return signed_infinity(negative);
  return from_bits(sign_bit(negative) | ((u128{kMaxBiasedExponent} << kFractionBits) - 1));
}

// 0 or 1: what rounding adds to the packed bits of a result truncated
// below its last place, `extra` being the bits cut off (bit 63 worth half a
// unit) and `packed_low` the low word of the truncated result. Reads the
// rounding direction, also for an exact result: whether a result is exact
// is a coin toss on many inputs, and the read costs less than the branch
// mispredicted to avoid it.
inline std::uint64_t rounding_increment(bool negative, std::uint64_t packed_low, std::uint64_t extra) {
  const int direction = rounding_direction();
  if (direction == kToNearest) [[likely]] {
    // Up above one half, and at one half when the last bit is odd (ties to
    // even): exactly when extra + (half - 1 + last bit) carries out of 64
    // bits. No branch: on random operands the outcome is a coin toss.
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    const std::uint64_t sum = extra + (kHalf - 1 + (packed_low & 1));
    return sum < extra;
  }
  const bool away_from_zero = (direction == kUpward && !negative) || (direction == kDownward && negative);
  return away_from_zero && extra != 0;  // toward zero: truncate
}

// round_and_pack for a working exponent outside the normal range: overflow,
// or a result to be denormalised.
Binary128 round_and_pack_outside_range(bool negative, std::int32_t exp, u128 sig, std::uint64_t extra);

// Rounds (sig + extra / 2^64) * 2^(exp - 16494) once to binary128 in the
// rounding direction fegetround() reports, and packs it with the given sign.
// Contract: sig < 2^113, and sig >= 2^112 whenever exp > 0. Results below the
// normal range are rounded as subnormals; results beyond the largest finite
// value overflow by the rule of the direction. The direction is read once.
inline Binary128 round_and_pack(bool negative, std::int32_t exp, u128 sig, std::uint64_t extra) {
  if (static_cast<std::uint32_t>(exp) > static_cast<std::uint32_t>(kLargestFiniteExp)) [[unlikely]] {
    return round_and_pack_outside_range(negative, exp, sig, extra);
  }
  // Packed before rounding: a carry out of bit 112 lands in the exponent
  // field, and out of the top finite exponent it yields exactly the
  // infinity the direction allows.
  const std::uint64_t exponent_field = std::uint64_t{static_cast<std::uint32_t>(exp)} << (kFractionBits - 64);
  const std::uint64_t high = (std::uint64_t{negative} << 63) | (exponent_field + wide::high_half(sig));
  const std::uint64_t low = wide::low_half(sig);
  return from_bits(wide::make_u128(high, low) + rounding_increment(negative, low, extra));
}

// The exact difference of two equal magnitudes: +0, or -0 when rounding
// toward negative infinity.
inline Binary128 exact_zero_difference() { return signed_zero(rounding_direction() == kDownward); }

// The NaN result of an operation with at least one NaN operand. `b` is the
// second operand as the caller received it (subtract does not flip a NaN's
// sign). Picks the NaN by the platform rule and sets its quiet bit.
Binary128 propagate_nan(const Binary128& a, const Binary128& b);

}  // namespace fpsum::b128kernel
