// SPDX-License-Identifier: MIT
#pragma once

// The shape of the three binary formats, so that exponent, power of two and
// ulp are written once over the bit patterns.

#include <bit>
#include <cstdint>

#include "fpkernel/binary128.hpp"
#include "fpkernel/wide_integer.hpp"

namespace fpsum {

// Declared but never defined, so any format without a specialisation below fails to compile once a
// member is named.
template <class T>
struct FloatTraits;

template <>
struct FloatTraits<float> {
  using Bits = std::uint32_t;
  static constexpr int kExponentBits = 8;
  static constexpr int kFractionBits = 23;
  static constexpr std::int32_t kBias = 127;
  // The precision counts the implicit bit, so it is one more than kFractionBits.
  static constexpr std::int32_t kPrecision = 24;
  static Bits to_bits(float x) { return std::bit_cast<Bits>(x); }
  static float from_bits(Bits bits) { return std::bit_cast<float>(bits); }
};

template <>
struct FloatTraits<double> {
  using Bits = std::uint64_t;
  static constexpr int kExponentBits = 11;
  static constexpr int kFractionBits = 52;
  static constexpr std::int32_t kBias = 1023;
  static constexpr std::int32_t kPrecision = 53;
  static Bits to_bits(double x) { return std::bit_cast<Bits>(x); }
  static double from_bits(Bits bits) { return std::bit_cast<double>(bits); }
};

template <>
struct FloatTraits<Binary128> {
  using Bits = wide::u128;
  static constexpr int kExponentBits = 15;
  static constexpr int kFractionBits = 112;
  static constexpr std::int32_t kBias = 16383;
  static constexpr std::int32_t kPrecision = 113;
  // The high word goes in the upper 64 bits, so the sign is bit 127 of the result.
  static Bits to_bits(const Binary128& x) { return wide::make_u128(x.hi, x.lo); }
  static Binary128 from_bits(Bits bits) {
    // Binary128 is built low half first, the order its fields are held in.
    return Binary128{wide::low_half(bits), wide::high_half(bits)};
  }
};

// Derived limits, the same for every format.
template <class T>
struct FormatLimits {
  using Traits = FloatTraits<T>;
  using Bits = typename Traits::Bits;
  // The all-ones exponent field that marks infinities and NaNs, e.g. 255 for float.
  static constexpr std::int32_t kMaxBiasedExponent = (1 << Traits::kExponentBits) - 1;
  static constexpr Bits kFractionMask = (Bits{1} << Traits::kFractionBits) - 1;
  // The power of the smallest normal value: 1 - 127 = -126 for float.
  static constexpr std::int32_t kMinNormalPower = 1 - Traits::kBias;
  // The power of the smallest subnormal: -126 - 23 = -149 for float, and -16382 - 112 = -16494 for
  // Binary128.
  static constexpr std::int32_t kMinSubnormalPower = kMinNormalPower - Traits::kFractionBits;
};

}  // namespace fpsum
