// SPDX-License-Identifier: MIT
#pragma once

// Exponent and power of two of any IEEE binary format described by
// FloatTraits, read and built from the bit pattern alone: no floating-point
// mode can change them. ulp.cpp builds the three dialogue formats on them,
// small_binary_ulp.cpp the two 16-bit formats.

#include <bit>
#include <cstdint>

#include "fpkernel/float_traits.hpp"

namespace fpsum::ulp_detail {

constexpr int bit_width_of(std::uint16_t x) { return std::bit_width(x); }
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
  const auto fraction = static_cast<typename Traits::Bits>(bits & Limits::kFractionMask);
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
    bits = static_cast<Bits>(Bits(Limits::kMaxBiasedExponent) << Traits::kFractionBits);  // +infinity
  } else if (n >= Limits::kMinNormalPower) {
    bits = static_cast<Bits>(Bits(n + Traits::kBias) << Traits::kFractionBits);
  } else if (n >= Limits::kMinSubnormalPower) {
    bits = static_cast<Bits>(Bits{1} << (n - Limits::kMinSubnormalPower));
  }
  return Traits::from_bits(bits);
}

}  // namespace fpsum::ulp_detail
