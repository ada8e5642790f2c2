// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "fpkernel/float_traits.hpp"
#include "fpkernel/precision.hpp"
#include "fpkernel/real_value.hpp"

namespace fpsum::explain {

using u128 = unsigned __int128;

// The widths of one IEEE binary format, and its names.
struct FormatShape {
  int precision_bits;  // p, the hidden bit included
  int exponent_bits;
  std::string_view name;       // single, double, quad
  std::string_view ieee_name;  // binary32, binary64, binary128

  constexpr int fraction_bits() const { return precision_bits - 1; }
  constexpr int bias() const { return (1 << (exponent_bits - 1)) - 1; }
  constexpr unsigned max_biased() const { return (1u << exponent_bits) - 1; }
  // The power of two of the last place of the subnormals and of the smallest
  // binade: 2^(1 - bias - (p - 1)).
  constexpr int min_quantum() const { return 1 - bias() - fraction_bits(); }
  // The power of two of the last place of the largest binade.
  constexpr int max_quantum() const { return bias() - fraction_bits(); }
};

// The widths come from the kernel's own traits of each format.
template <class T>
constexpr FormatShape shape_from_traits(std::string_view name, std::string_view ieee_name) {
  return {FloatTraits<T>::kPrecision, FloatTraits<T>::kExponentBits, name, ieee_name};
}

constexpr FormatShape shape_of(Precision precision) {
  switch (precision) {
    case Precision::Single: return shape_from_traits<float>("single", "binary32");
    case Precision::Double: return shape_from_traits<double>("double", "binary64");
    case Precision::Quad: break;
  }
  return shape_from_traits<Binary128>("quad", "binary128");
}

// The bit pattern of a value, right-aligned, sign at bit (width - 1).
u128 bits_of(const RealValue& value);
// The value of `precision` with the bit pattern `bits`.
RealValue value_from_bits(Precision precision, u128 bits);

// The fields of a bit pattern.
struct BitFields {
  bool negative = false;
  unsigned biased_exponent = 0;
  u128 fraction = 0;
};
BitFields fields_of(const RealValue& value);

// The neighbours of a finite value: the next value of the format below and
// above it (an infinity past the largest finite value).
RealValue next_below(const RealValue& value);
RealValue next_above(const RealValue& value);

}  // namespace fpsum::explain
