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
// NaNs, cancellation of 62 bits or more).

namespace fpsum {

namespace {

using namespace b128kernel;

constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
constexpr u128 kMagnitudeMask = ~sign_bit(true);

// Significands are worked on with their leading (implicit) bit at 126 of
// 128: one bit above for the carry of an addition, 14 guard bits below the
// last place. The bits of the smaller operand shifted out below bit 0 are
// jammed into bit 0 ("sticky"). Rounding happens at bit 13 or higher, so
// the jammed bit sits at least two places below every rounding boundary:
// a value and its jammed stand-in then round alike, also after subtraction.
constexpr int kGuardBits = 14;
constexpr int kRoundBits = 127 - kFractionBits;  // below the last place once the leading bit is at 127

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

// big + small, or big - small when `opposite`, rounded; big >= small are
// magnitude bits of finite values, big's sign is given. Unless `general`
// both are normal and the result must not cancel below 2^64 in the guarded
// form (the caller checks the latter through `cancelled`).
template <bool general>
inline u128 guarded_sum(u128 big, u128 small, bool opposite) {
  const std::int32_t distance = alignment_exponent<general>(big) - alignment_exponent<general>(small);
  // Past 127 places nothing but the sticky bit is left, as at 127.
  const auto places = static_cast<std::uint32_t>(distance < 127 ? distance : 127);
  const u128 small_sig = guarded_significand<general>(small);
  // Bits are lost exactly when the shift passes the lowest set bit.
  const u128 jammed = (small_sig >> places) | u128(static_cast<int>(places) > wide::count_trailing_zeros(small_sig));
  // Two's complement under a mask: jammed, or -jammed when subtracting.
  const u128 subtract_mask = u128{0} - opposite;
  return guarded_significand<general>(big) + ((jammed ^ subtract_mask) - subtract_mask);
}

// Rounds a nonzero guarded sum whose leading bit is `shift` places below
// 127. The guarded form scales big's significand by 2^14 and the shift by
// 2^shift, which leaves exp_big - shift as the working exponent.
inline Binary128 round_guarded(bool negative, std::int32_t exp_big, u128 normalized, int shift) {
  return round_and_pack(negative, exp_big - shift, normalized >> kRoundBits,
                        wide::low_half(normalized) << (64 - kRoundBits));
}

// The sum when the smaller operand is zero or subnormal, or the result
// cancels below 2^64 in the guarded form.
Binary128 sum_of_small(u128 big, u128 small, bool negative, bool opposite) {
  const u128 result = guarded_sum<true>(big, small, opposite);
  // Zero for equal magnitudes subtracted, or for two zeros.
  if (result == 0) return opposite ? exact_zero_difference() : signed_zero(negative);
  const int shift = wide::count_leading_zeros(result);
  return round_guarded(negative, alignment_exponent<true>(big), result << shift, shift);
}

// At least one operand infinite or NaN; `b` is the caller's second operand
// (for the NaN rule) and `opposite` tells whether the magnitudes subtract.
Binary128 sum_of_special(const Binary128& a, const Binary128& b, bool opposite, bool negative_big) {
  if (a.is_nan() || b.is_nan()) return propagate_nan(a, b);
  if (opposite && a.is_infinity() && b.is_infinity()) return b128::kDefaultNaN;  // invalid
  return signed_infinity(negative_big);  // the larger magnitude is the infinity
}

// a + b when `flip` is 0, a - b when it is the sign bit.
inline Binary128 signed_sum(const Binary128& a, const Binary128& b, std::uint64_t flip) {
  const bool opposite = ((a.hi ^ b.hi ^ flip) & kSignBit) != 0;
  const u128 magnitude_a = to_bits(a) & kMagnitudeMask;
  const u128 magnitude_b = to_bits(b) & kMagnitudeMask;
  // Magnitude bits order like the magnitudes. The order is a coin toss on
  // random operands, so the swap is done with the borrow of the comparison
  // as a mask, which a compiler cannot turn back into a branch.
  const u128 difference = magnitude_a - magnitude_b;  // below 2^127 either way
  const auto swap_mask = static_cast<u128>(static_cast<__int128>(difference) >> 127);
  const u128 big = magnitude_a - (difference & swap_mask);
  const u128 small = magnitude_b + (difference & swap_mask);
  // Sign of the larger magnitude: a's, or b's (as it enters the sum) when swapped.
  const bool negative = a.sign() != (opposite & (wide::low_half(swap_mask) != 0));
  if (biased_of(big) == kMaxBiasedExponent) [[unlikely]] return sum_of_special(a, b, opposite, negative);
  if (biased_of(small) == 0) [[unlikely]] return sum_of_small(big, small, negative, opposite);
  const u128 result = guarded_sum<false>(big, small, opposite);
  // Normal operands two or more places apart leave the leading bit at 125
  // or above; closer ones may cancel to any depth, but lose no bits.
  if (wide::high_half(result) == 0) [[unlikely]] return sum_of_small(big, small, negative, opposite);
  const int shift = std::countl_zero(wide::high_half(result));
  return round_guarded(negative, alignment_exponent<false>(big), wide::shift_left_below_64(result, shift), shift);
}

}  // namespace

Binary128 add(const Binary128& a, const Binary128& b) { return signed_sum(a, b, 0); }

Binary128 subtract(const Binary128& a, const Binary128& b) { return signed_sum(a, b, kSignBit); }

}  // namespace fpsum
