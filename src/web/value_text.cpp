// SPDX-License-Identifier: MIT
// Values written so that they read back exactly, and bit patterns as digits:
// what the page needs to step, flip and type numbers.
#include "web/value_text.hpp"

#include "decimal/binary_parts.hpp"
#include "explain/exact_of.hpp"
#include "explain/format_shape.hpp"

namespace fpsum::web {
namespace {

int width_of(Precision precision) {
  const explain::FormatShape shape = explain::shape_of(precision);
  return 1 + shape.exponent_bits + shape.fraction_bits();
}

}  // namespace

std::string value_text(const RealValue& value) {
  const decimal::BinaryParts parts = decimal::binary_parts(value);
  switch (parts.kind) {
    case decimal::BinaryParts::Kind::Infinity: return parts.negative ? "-Inf" : "Inf";
    case decimal::BinaryParts::Kind::NaN: return parts.negative ? "NaN" : "+NaN";
    case decimal::BinaryParts::Kind::Zero:
    case decimal::BinaryParts::Kind::Finite: break;
  }
  return explain::hex_expansion(explain::exact_from_parts(parts));
}

std::string bit_digits(const RealValue& value) {
  const int width = width_of(precision_of(value));
  const explain::u128 bits = explain::bits_of(value);
  std::string digits(static_cast<std::size_t>(width), '0');
  for (int k = 0; k < width; ++k) {
    if ((bits >> (width - 1 - k)) & 1) digits[static_cast<std::size_t>(k)] = '1';
  }
  return digits;
}

bool value_from_digits(Precision precision, std::string_view digits, RealValue& value) {
  if (digits.size() != static_cast<std::size_t>(width_of(precision))) return false;
  explain::u128 bits = 0;
  for (const char digit : digits) {
    if (digit != '0' && digit != '1') return false;
    bits = (bits << 1) | static_cast<unsigned>(digit - '0');
  }
  value = explain::value_from_bits(precision, bits);
  return true;
}

}  // namespace fpsum::web
