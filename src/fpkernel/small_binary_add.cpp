// SPDX-License-Identifier: MIT
// Addition and subtraction of the 16-bit formats. Both become the sum
// a + (+/-b); the magnitudes are aligned in a 64-bit integer with guard bits
// and rounded once by round_and_pack.
#include <bit>
#include <cstdint>

#include "fpkernel/small_binary.hpp"

namespace fpsum {
namespace {

// Significands (at most 11 bits) are worked on shifted up by kGuardBits, so
// that sums stay below 2^61. Bits of the smaller operand shifted out below
// bit 0 are jammed into bit 0; that only happens for operands two or more
// places apart, whose sum keeps its leading bit at kGuardBits + p - 2 or
// higher, so the jammed bit lies over 40 places below the rounding point.
constexpr int kGuardBits = 48;

// The working form of a finite magnitude: value = significand * 2^exp in
// units of the smallest subnormal. A normal value of biased exponent E has
// exp = E - 1 and its implicit bit set; a subnormal has exp = 0.
template <class T>
constexpr int working_exponent(std::uint16_t magnitude) {
  const int biased = magnitude >> T::kFractionBits;
  return biased == 0 ? 0 : biased - 1;
}

template <class T>
constexpr std::uint64_t working_significand(std::uint16_t magnitude) {
  const std::uint64_t implicit = (magnitude >> T::kFractionBits) != 0 ? 1 : 0;
  return (magnitude & T::kFractionMask) | (implicit << T::kFractionBits);
}

template <class T>
constexpr T with_sign(bool negative, std::uint32_t magnitude) {
  return T{static_cast<std::uint16_t>(magnitude | (negative ? T::kSignBit : 0u))};
}

// Rounds sum * 2^exp_low (units of the smallest subnormal, sum > 0) once to
// the format: to nearest with ties to even, subnormal below the normal range,
// infinity past the largest finite value. Packing adds the working exponent
// shifted into the exponent field to a significand whose implicit bit then
// adds the missing 1, so a rounding carry moves into the next binade by itself.
template <class T>
T round_and_pack(bool negative, int exp_low, std::uint64_t sum) {
  constexpr int kFractionBits = T::kFractionBits;
  const int leading = 63 - std::countl_zero(sum);
  int exp = exp_low + leading - kFractionBits;  // with the leading bit at kFractionBits
  if (exp < 0) exp = 0;                          // subnormal: the last place is the smallest one
  const int shift = exp - exp_low;
  std::uint64_t kept;
  if (shift <= 0) {
    kept = sum << -shift;  // exact: fewer than p significant bits
  } else if (shift >= 64) {
    kept = 0;  // below half the last place, since sum < 2^63
  } else {
    kept = sum >> shift;
    const std::uint64_t rest = sum & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  }
  const std::uint64_t packed = (static_cast<std::uint64_t>(exp) << kFractionBits) + kept;
  if (packed >= T::kExponentField) return with_sign<T>(negative, T::kExponentField);
  return with_sign<T>(negative, static_cast<std::uint32_t>(packed));
}

template <class T>
constexpr T quieted(T nan) {
  return T{static_cast<std::uint16_t>(nan.bits | T::kQuietBit)};
}

// The NaN result when an operand is a NaN, by the Binary128 rule: a lone NaN
// comes back quieted; of two, a quiet one wins over a signalling one, then
// the larger magnitude, and on equal magnitudes b when a is positive, else a.
// `b` is the second operand as received.
template <class T>
T propagate_nan(T a, T b) {
  if (!b.is_nan()) return quieted(a);
  if (!a.is_nan()) return quieted(b);
  if (a.is_signaling_nan() != b.is_signaling_nan()) return quieted(a.is_signaling_nan() ? b : a);
  if (a.magnitude() != b.magnitude()) return quieted(a.magnitude() > b.magnitude() ? a : b);
  return quieted(a.sign() ? a : b);
}

// At least one operand infinite or NaN.
template <class T>
T sum_of_special(T a, T b, bool flip) {
  if (a.is_nan() || b.is_nan()) return propagate_nan(a, b);
  const bool b_negative = b.sign() != flip;
  if (a.is_infinity()) {
    if (b.is_infinity() && b_negative != a.sign()) return T::default_nan();  // invalid
    return a;
  }
  return with_sign<T>(b_negative, T::kExponentField);
}

// a + b when `flip` is false, a - b when it is true.
template <class T>
T signed_sum(T a, T b, bool flip) {
  const std::uint16_t magnitude_a = a.magnitude();
  const std::uint16_t magnitude_b = b.magnitude();
  if (magnitude_a >= T::kExponentField || magnitude_b >= T::kExponentField) return sum_of_special(a, b, flip);
  const bool negative_a = a.sign();
  const bool negative_b = b.sign() != flip;
  const bool swap = magnitude_b > magnitude_a;
  const std::uint16_t big = swap ? magnitude_b : magnitude_a;
  const std::uint16_t small = swap ? magnitude_a : magnitude_b;
  const bool negative = swap ? negative_b : negative_a;  // the larger magnitude's sign
  const bool subtracting = negative_a != negative_b;
  if (small == 0) {
    // Two zeros of opposite signs give +0; otherwise the larger operand as it is.
    if (big == 0 && subtracting) return T{0};
    return with_sign<T>(negative, big);
  }
  const int exp_big = working_exponent<T>(big);
  const int distance = exp_big - working_exponent<T>(small);
  const std::uint64_t small_sig = working_significand<T>(small) << kGuardBits;
  const std::uint64_t aligned =
      distance >= 63 ? 1 : (small_sig >> distance) | ((small_sig & ((std::uint64_t{1} << distance) - 1)) != 0);
  const std::uint64_t big_sig = working_significand<T>(big) << kGuardBits;
  const std::uint64_t sum = subtracting ? big_sig - aligned : big_sig + aligned;
  if (sum == 0) return T{0};  // equal magnitudes subtracted: +0 when rounding to nearest
  return round_and_pack<T>(negative, exp_big - kGuardBits, sum);
}

}  // namespace

Half add(Half a, Half b) { return signed_sum(a, b, false); }
Half subtract(Half a, Half b) { return signed_sum(a, b, true); }
BFloat16 add(BFloat16 a, BFloat16 b) { return signed_sum(a, b, false); }
BFloat16 subtract(BFloat16 a, BFloat16 b) { return signed_sum(a, b, true); }

}  // namespace fpsum
