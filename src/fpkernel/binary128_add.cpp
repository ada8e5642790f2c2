// SPDX-License-Identifier: MIT
#include "fpkernel/binary128.hpp"
#include "fpkernel/binary128_kernel.hpp"

// Addition and subtraction. Both become the sum a + (+/-b) of two signed
// values; the one sum routine then adds or subtracts the magnitudes on a
// single path. The textbook split into "add magnitudes" and "subtract
// magnitudes" would put a branch on the operand signs in front of all the
// work, and on random signs that branch is a coin toss the processor
// mispredicts half of the time, costing about as much as the rest of the
// addition. Here the signs only choose, through masks, whether the aligned
// smaller significand is added or subtracted; the few branches left pick
// out operands and results that are rare (zeros, subnormals, infinities,
// NaNs, deep cancellation).

namespace fpsum {

namespace {

using namespace b128kernel;

constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

// Significands are worked on with their leading (implicit) bit at 126 of
// 128: one bit above for the carry of an addition, 14 guard bits below the
// last place. The bits of the smaller operand shifted out below bit 0 are
// jammed into bit 0 ("sticky"). Bits are only lost when the operands lie
// two or more places apart; the sum is then at least 2^125 and rounded at
// bit 13 or higher, so the jammed bit sits at least two places below every
// rounding boundary: a value and its jammed stand-in round alike, also
// after subtraction.
constexpr int kGuardBits = 14;
constexpr int kRoundBits = 127 - kFractionBits;  // below the last place with the leading bit at 127

constexpr std::uint32_t biased_of(u128 magnitude) { return static_cast<std::uint32_t>(magnitude >> kFractionBits); }

// The significand of a finite magnitude with the guard bits below it. A
// subnormal or zero has no implicit bit; `general` allows for them.
template <bool general>
constexpr u128 guarded_significand(u128 magnitude) {
  const u128 implicit = general ? u128(biased_of(magnitude) != 0) << kFractionBits : kImplicitBit;
  return ((magnitude & kFractionMask) | implicit) << kGuardBits;
}

// The exponent a magnitude is aligned by: a subnormal counts as 1, as its
// value is fraction * 2^(1 - bias - 112) like that of the smallest normals.
template <bool general>
constexpr std::int32_t alignment_exponent(u128 magnitude) {
  const auto biased = static_cast<std::int32_t>(biased_of(magnitude));
  return general ? biased + (biased == 0) : biased;
}

constexpr std::uint64_t all_ones_if_negative(std::uint64_t word) {
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(word) >> 63);
}

// The operands of a + b (`flip` 0) or a - b (`flip` the sign bit) as the sum
// sees them: their magnitude bits in order, whether they subtract, and the
// sign of the larger, which the result takes unless it is zero.
struct OrderedOperands {
  u128 big, small;
  std::uint64_t subtract_mask;  // all ones when the magnitudes subtract
  bool negative;
};

inline OrderedOperands order_operands(const Binary128& a, const Binary128& b, std::uint64_t flip) {
  const std::uint64_t subtract_mask = all_ones_if_negative(a.hi ^ b.hi ^ flip);
  const u128 magnitude_a = wide::make_u128(a.hi & ~kSignBit, a.lo);
  const u128 magnitude_b = wide::make_u128(b.hi & ~kSignBit, b.lo);
  // Magnitude bits order like the magnitudes. The order is a coin toss on
  // random operands, so the swap is done with the sign of the difference
  // as a mask, which a compiler cannot turn back into a branch.
  const u128 difference = magnitude_a - magnitude_b;  // below 2^127 either way
  const std::uint64_t swap_mask = all_ones_if_negative(wide::high_half(difference));
  const u128 exchange =
      wide::make_u128(wide::high_half(difference) & swap_mask, wide::low_half(difference) & swap_mask);
  // The larger magnitude has a's sign, or b's (as it enters the sum) when swapped.
  const bool negative = all_ones_if_negative(a.hi ^ (subtract_mask & swap_mask)) != 0;
  return {magnitude_a - exchange, magnitude_b + exchange, subtract_mask, negative};
}

// big + small, or big - small when `subtract_mask` is all ones, in the
// guarded form with the sticky bit jammed; big >= small are magnitude bits
// of finite values, big normal. Unless `small_general` small is normal too;
// else it may be subnormal or zero.
template <bool small_general>
inline u128 guarded_sum(u128 big, u128 small, std::uint64_t subtract_mask) {
  const std::int32_t distance = alignment_exponent<false>(big) - alignment_exponent<small_general>(small);
  // Past 127 places nothing but the sticky bit is left, as at 127.
  const auto places = static_cast<std::uint32_t>(distance < 127 ? distance : 127);
  const u128 small_sig = guarded_significand<small_general>(small);
  // Bits are lost exactly when the shift passes the lowest set bit.
  const u128 jammed = (small_sig >> places) | u128(static_cast<int>(places) > wide::count_trailing_zeros(small_sig));
  // Subtracting adds the two's complement (jammed ^ mask) + 1; the + 1 is
  // or-ed into big's guard bits, which are zero.
  const u128 big_sig = guarded_significand<false>(big) | (subtract_mask & 1);
  return big_sig + wide::make_u128(wide::high_half(jammed) ^ subtract_mask, wide::low_half(jammed) ^ subtract_mask);
}

// At least one operand infinite or NaN: the caller's operands, for the
// NaN rule.
[[gnu::noinline]] Binary128 sum_of_special(const Binary128& a, const Binary128& b, std::uint64_t flip) {
  if (a.is_nan() || b.is_nan()) return propagate_nan(a, b);
  const OrderedOperands operands = order_operands(a, b, flip);
  if (operands.subtract_mask != 0 && a.is_infinity() && b.is_infinity()) return b128::kDefaultNaN;  // invalid
  return signed_infinity(operands.negative);  // the larger magnitude is the infinity
}

// Rounds a nonzero guarded sum of any size. The leading bit moved up to
// 127 leaves a significand of 113 bits above kRoundBits more. The guarded
// form scales big's significand by 2^14 and the shift by 2^shift, which
// leaves exp_big - shift as the working exponent; the shift stops where
// that exponent reaches 0, the subnormal range, so the result needs no
// denormalising.
inline Binary128 round_guarded_sum(u128 result, std::int32_t exp_big, bool negative) {
  // min(leading zeros, exp_big) by a mask: the compiler's own min becomes
  // a branch, and on subnormal sums a coin toss.
  const int leading_zeros = wide::count_leading_zeros(result);
  const int excess = leading_zeros - exp_big;
  const int shift = leading_zeros - (excess & ~(excess >> 31));
  const u128 normalized = result << shift;
  return round_and_pack(negative, exp_big - shift, normalized >> kRoundBits,
                        wide::low_half(normalized) << (64 - kRoundBits));
}

// The exact difference of a normal magnitude and one at most one place
// below it that cancelled below 2^112 in the guarded form, or to zero.
[[gnu::noinline]] Binary128 sum_after_cancellation(u128 result, std::int32_t exp_big, bool negative) {
  if (result == 0) return exact_zero_difference();
  return round_guarded_sum(result, exp_big, negative);
}

// The sum of big normal and small normal (or, when `small_general`, also
// subnormal or zero) magnitudes.
template <bool small_general>
inline Binary128 sum_of_normal(const OrderedOperands& operands) {
  const u128 result = guarded_sum<small_general>(operands.big, operands.small, operands.subtract_mask);
  // Operands two or more places apart leave the leading bit at 125 or
  // above (bit 61 of the high word); closer ones may cancel to any depth.
  const std::uint64_t high = wide::high_half(result);
  const std::int32_t exp_big = alignment_exponent<false>(operands.big);
  if (high >> (kFractionBits - 64) == 0) [[unlikely]] return sum_after_cancellation(result, exp_big, operands.negative);
  // Leading bit at 64 + leading, 112 <= 64 + leading <= 127: shifted down
  // to 112. The guarded form scales big's significand by 2^14, which leaves
  // biased_big - 1 + (64 + leading - 126) as the working exponent.
  const int leading = 63 - std::countl_zero(high);
  const int places = leading - (kFractionBits - 64);
  return round_and_pack(operands.negative, exp_big + leading - 63,
                        wide::shift_right_below_64(result, places), (wide::low_half(result) << 1) << (63 - places));
}

// The smaller magnitude subnormal or zero. When the larger is too, the sum
// is exact: subnormal significands are integers in units of the least
// subnormal, their sum stays below 2^113 of them, and with the encoding's
// exponent field 1 standing for the implicit bit, the magnitude's bits are
// the sum itself. The ordered operands come as scalars, which travel in
// registers.
[[gnu::noinline]] Binary128 sum_with_subnormal(u128 big, u128 small, std::uint64_t subtract_mask, bool negative) {
  if (biased_of(big) != 0) return sum_of_normal<true>({big, small, subtract_mask, negative});
  const u128 magnitude = subtract_mask != 0 ? big - small : big + small;
  // Zero for equal magnitudes subtracted, or for two zeros.
  if (magnitude == 0) return subtract_mask != 0 ? exact_zero_difference() : signed_zero(negative);
  return from_bits(sign_bit(negative) | magnitude);
}

// a + b when `flip` is 0, a - b when it is the sign bit: the common case of
// two normal operands inline, the rest handed on.
inline Binary128 signed_sum(const Binary128& a, const Binary128& b, std::uint64_t flip) {
  const OrderedOperands operands = order_operands(a, b, flip);
  if (biased_of(operands.big) == kMaxBiasedExponent) [[unlikely]] return sum_of_special(a, b, flip);
  if (biased_of(operands.small) == 0) [[unlikely]] {
    return sum_with_subnormal(operands.big, operands.small, operands.subtract_mask, operands.negative);
  }
  return sum_of_normal<false>(operands);
}

}  // namespace

Binary128 add(const Binary128& a, const Binary128& b) { return signed_sum(a, b, 0); }

Binary128 subtract(const Binary128& a, const Binary128& b) { return signed_sum(a, b, kSignBit); }

}  // namespace fpsum
