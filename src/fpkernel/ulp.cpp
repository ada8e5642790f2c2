// SPDX-License-Identifier: MIT
#include "fpkernel/ulp.hpp"

#include <bit>

#include "fpkernel/float_traits.hpp"
#include "fpkernel/mode_arithmetic.hpp"

namespace fpsum {

namespace {

constexpr int bit_width_of(std::uint32_t x) { return std::bit_width(x); }
constexpr int bit_width_of(std::uint64_t x) { return std::bit_width(x); }
constexpr int bit_width_of(wide::u128 x) { return 128 - wide::count_leading_zeros(x); }

// The e with 2^(e-1) <= |x| < 2^e, taken from the bits alone, subnormals
// included; 0 for zeros, infinities and NaNs.
template <class T>
std::int32_t exponent_from_bits(typename FloatTraits<T>::Bits bits) {
  using Traits = FloatTraits<T>;
  using Limits = FormatLimits<T>;
  const auto biased =
      static_cast<std::int32_t>(bits >> Traits::kFractionBits) & Limits::kMaxBiasedExponent;
  const auto fraction = bits & Limits::kFractionMask;
  if (biased == Limits::kMaxBiasedExponent) return 0;
  if (biased != 0) return biased - Traits::kBias + 1;
  if (fraction == 0) return 0;
  // A subnormal's top bit at position h has the value 2^(h + kMinSubnormalPower).
  return bit_width_of(fraction) + Limits::kMinSubnormalPower;
}

// 2^n rounded once to nearest (ties to even). Assembled from bits, so the
// subnormal powers come out exact whatever the processor's flush-to-zero
// setting; 2^(kMinSubnormalPower - 1) is the tie between zero and the
// smallest subnormal and goes to +0 like everything below it.
template <class T>
T power_of_two_from_bits(std::int32_t n) {
  using Traits = FloatTraits<T>;
  using Limits = FormatLimits<T>;
  using Bits = typename Traits::Bits;
  Bits bits = 0;
  if (n > Traits::kBias) {
    bits = Bits(Limits::kMaxBiasedExponent) << Traits::kFractionBits;  // +infinity
  } else if (n >= Limits::kMinNormalPower) {
    bits = Bits(n + Traits::kBias) << Traits::kFractionBits;
  } else if (n >= Limits::kMinSubnormalPower) {
    bits = Bits{1} << (n - Limits::kMinSubnormalPower);
  }
  return Traits::from_bits(bits);
}

template <class T>
T ulp_of(const T& x) {
  return power_of_two_from_bits<T>(exponent(x) - FloatTraits<T>::kPrecision);
}

}  // namespace

std::int32_t exponent(float x) { return exponent_from_bits<float>(FloatTraits<float>::to_bits(x)); }

// A binary64 subnormal is first compared with zero by the processor in the
// mode in force: while denormals-are-zero is on it compares equal and gets 0.
std::int32_t exponent(double x) {
  const auto bits = FloatTraits<double>::to_bits(x);
  const bool subnormal = (bits & 0x7FF0000000000000ull) == 0 && (bits << 1) != 0;
  if (subnormal && fpmode::compares_equal_to_zero(x)) return 0;
  return exponent_from_bits<double>(bits);
}

std::int32_t exponent(const Binary128& x) {
  return exponent_from_bits<Binary128>(FloatTraits<Binary128>::to_bits(x));
}

template <>
float power_of_two<float>(std::int32_t n) { return power_of_two_from_bits<float>(n); }
template <>
double power_of_two<double>(std::int32_t n) { return power_of_two_from_bits<double>(n); }
template <>
Binary128 power_of_two<Binary128>(std::int32_t n) { return power_of_two_from_bits<Binary128>(n); }

float ulp(float x) { return ulp_of(x); }
double ulp(double x) { return ulp_of(x); }
Binary128 ulp(const Binary128& x) { return ulp_of(x); }

}  // namespace fpsum
