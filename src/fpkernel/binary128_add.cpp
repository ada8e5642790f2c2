#include "fpkernel/binary128.hpp"
#include "fpkernel/binary128_kernel.hpp"

namespace fpsum {

namespace {

using namespace b128kernel;
using wide::Extended;

// Either operand infinite or NaN, magnitudes being added.
Binary128 add_special_magnitudes(const Binary128& a, const Binary128& b, bool negative) {
  if (a.is_nan() || b.is_nan()) return propagate_nan(a, b);
  return signed_infinity(negative);
}

// Either operand infinite or NaN, magnitudes being subtracted.
Binary128 subtract_special_magnitudes(const Binary128& a, const Binary128& b, bool negative) {
  if (a.is_nan() || b.is_nan()) return propagate_nan(a, b);
  if (a.is_infinity() && b.is_infinity()) return b128::kDefaultNaN;  // invalid
  return signed_infinity(a.is_infinity() ? negative : !negative);
}

// Significand and working exponent of a finite operand as the magnitude
// operations align it: a subnormal counts as exponent 1 without implicit bit.
struct Aligned {
  std::int32_t biased;
  u128 sig;
};

constexpr Aligned aligned_operand(std::uint32_t biased, u128 fraction) {
  if (biased == 0) return {1, fraction};
  return {static_cast<std::int32_t>(biased), fraction | kImplicitBit};
}

// The operand of larger magnitude first. Random operands make the order a
// coin toss, so it is chosen by masks rather than by a branch.
struct Ordered {
  Aligned big, small;
  bool swapped;
};

inline Ordered order_by_magnitude(const Aligned& x, const Aligned& y) {
  const bool swapped = (x.biased < y.biased) | ((x.biased == y.biased) & (x.sig < y.sig));
  const u128 sig_mask = u128{0} - swapped;
  const u128 sig_change = (x.sig ^ y.sig) & sig_mask;
  const std::int32_t biased_change = (x.biased ^ y.biased) & -static_cast<std::int32_t>(swapped);
  return {{x.biased ^ biased_change, x.sig ^ sig_change},
          {y.biased ^ biased_change, y.sig ^ sig_change},
          swapped};
}

// |a| + |b| with the given sign. a and b are the caller's operands unchanged.
Binary128 add_magnitudes(const Binary128& a, const Binary128& b, bool negative) {
  const std::uint32_t biased_a = a.biased_exponent();
  const std::uint32_t biased_b = b.biased_exponent();
  if (biased_a == kMaxBiasedExponent || biased_b == kMaxBiasedExponent) [[unlikely]] {
    return add_special_magnitudes(a, b, negative);
  }
  const Ordered ordered =
      order_by_magnitude(aligned_operand(biased_a, fraction_of(a)), aligned_operand(biased_b, fraction_of(b)));
  const Aligned& big = ordered.big;
  const Extended shifted =
      shift_right_capped(ordered.small.sig, 0, static_cast<std::uint32_t>(big.biased - ordered.small.biased));
  // The sum lies below 2^114 (two subnormals stay below 2^113, a carry into
  // bit 112 making them normal); a carry into bit 113 is halved away.
  const Renormalized sum = renormalize_carry(big.sig + shifted.sig, shifted.extra);
  return round_and_pack(negative, big.biased - 1 + sum.carry, sum.sig, sum.extra);
}

// |big| - |small| when the exponents differ by at most one: the difference
// is exact one place below big's last bit, and may cancel to any depth.
Binary128 subtract_close(bool negative, const Aligned& big, const Aligned& small) {
  const int distance = big.biased - small.biased;
  const u128 difference = (big.sig << distance) - small.sig;
  if (difference == 0) return exact_zero_difference();
  const std::int32_t exp = big.biased - 1 - distance;  // working exponent of difference's units
  const int shift = wide::count_leading_zeros(difference) - (127 - kFractionBits);
  if (shift < 0) return round_and_pack(negative, exp + 1, difference >> 1, wide::low_half(difference) << 63);
  return round_and_pack(negative, exp - shift, difference << shift, 0);
}

// ||a| - |b||, with the given sign when |a| > |b| and the opposite one when
// |a| < |b|; equal magnitudes give the exact zero of the rounding direction.
Binary128 subtract_magnitudes(const Binary128& a, const Binary128& b, bool negative) {
  const std::uint32_t biased_a = a.biased_exponent();
  const std::uint32_t biased_b = b.biased_exponent();
  if (biased_a == kMaxBiasedExponent || biased_b == kMaxBiasedExponent) [[unlikely]] {
    return subtract_special_magnitudes(a, b, negative);
  }
  const Ordered ordered =
      order_by_magnitude(aligned_operand(biased_a, fraction_of(a)), aligned_operand(biased_b, fraction_of(b)));
  const Aligned& big = ordered.big;
  negative ^= ordered.swapped;
  const auto distance = static_cast<std::uint32_t>(big.biased - ordered.small.biased);
  if (distance <= 1) [[unlikely]] return subtract_close(negative, big, ordered.small);
  // Two or more places apart the difference stays above 2^111: at most one
  // place to renormalise. 192-bit subtraction big.sig:0 - shifted.sig:shifted.extra.
  const Extended shifted = shift_right_capped(ordered.small.sig, 0, distance);
  const std::uint64_t extra = std::uint64_t{0} - shifted.extra;
  const u128 difference = big.sig - shifted.sig - (shifted.extra != 0);
  const auto shift = static_cast<std::uint32_t>(difference < kImplicitBit);
  return round_and_pack(negative, big.biased - 1 - static_cast<std::int32_t>(shift),
                        (difference << shift) | ((extra >> 63) & shift), (extra << shift) | (extra & 1));
}

}  // namespace

Binary128 add(const Binary128& a, const Binary128& b) {
  if (a.sign() == b.sign()) return add_magnitudes(a, b, a.sign());
  return subtract_magnitudes(a, b, a.sign());
}

Binary128 subtract(const Binary128& a, const Binary128& b) {
  if (a.sign() == b.sign()) return subtract_magnitudes(a, b, a.sign());
  return add_magnitudes(a, b, a.sign());
}

}  // namespace fpsum
