// SPDX-License-Identifier: MIT
// Bit patterns of the three formats, read and built with integer operations
// only, so that no floating-point mode can change them.
#include "explain/format_shape.hpp"

#include <bit>
#include <cstdint>
#include <variant>

namespace fpsum::explain {

u128 bits_of(const RealValue& value) {
  if (const auto* single = std::get_if<float>(&value)) return std::bit_cast<std::uint32_t>(*single);
  if (const auto* binary64 = std::get_if<double>(&value)) return std::bit_cast<std::uint64_t>(*binary64);
  const Binary128& quad = std::get<Binary128>(value);
  return (u128{quad.hi} << 64) | quad.lo;
}

RealValue value_from_bits(Precision precision, u128 bits) {
  switch (precision) {
    case Precision::Single: return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    case Precision::Double: return std::bit_cast<double>(static_cast<std::uint64_t>(bits));
    case Precision::Quad: break;
  }
  return Binary128{static_cast<std::uint64_t>(bits), static_cast<std::uint64_t>(bits >> 64)};
}

BitFields fields_of(const RealValue& value) {
  const FormatShape shape = shape_of(precision_of(value));
  const u128 bits = bits_of(value);
  const int fraction_bits = shape.fraction_bits();
  BitFields fields;
  fields.fraction = bits & ((u128{1} << fraction_bits) - 1);
  fields.biased_exponent = static_cast<unsigned>(bits >> fraction_bits) & shape.max_biased();
  fields.negative = ((bits >> (fraction_bits + shape.exponent_bits)) & 1) != 0;
  return fields;
}

namespace {

u128 sign_mask(Precision precision) {
  const FormatShape shape = shape_of(precision);
  return u128{1} << (shape.fraction_bits() + shape.exponent_bits);
}

// One step of a non-zero value's pattern away from zero (`outward`) or
// towards it: the patterns of finite values are ordered like their magnitudes.
RealValue step(const RealValue& value, bool outward) {
  const u128 bits = bits_of(value);
  return value_from_bits(precision_of(value), outward ? bits + 1 : bits - 1);
}

bool is_zero(const RealValue& value) {
  return (bits_of(value) & ~sign_mask(precision_of(value))) == 0;
}

}  // namespace

// Next to a zero lie the smallest subnormals of either sign.
RealValue next_below(const RealValue& value) {
  const Precision precision = precision_of(value);
  if (is_zero(value)) return value_from_bits(precision, sign_mask(precision) | 1);
  return step(value, fields_of(value).negative);
}

RealValue next_above(const RealValue& value) {
  if (is_zero(value)) return value_from_bits(precision_of(value), 1);
  return step(value, !fields_of(value).negative);
}

}  // namespace fpsum::explain
