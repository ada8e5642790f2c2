// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "decimal/binary_parts.hpp"
#include "fpkernel/float_traits.hpp"
#include "fpkernel/precision.hpp"
#include "fpkernel/real_value.hpp"

namespace fpsum::explain {

using u128 = unsigned __int128;

// The binary formats the companion explains: fpsum's three, in the order of
// its Precision, and two 16-bit formats that only the companion has.
enum class Format : unsigned char { Single, Double, Quad, Half, BFloat16 };

// The widths of one IEEE binary format, and its names.
struct FormatShape {
  int precision_bits;  // p, the hidden bit included
  int exponent_bits;
  std::string_view name;       // single, double, quad, half, bfloat16
  std::string_view ieee_name;  // binary32, binary64, binary128, binary16, bfloat16

  constexpr int fraction_bits() const { return precision_bits - 1; }
  constexpr int width() const { return precision_bits + exponent_bits; }
  constexpr int bias() const { return (1 << (exponent_bits - 1)) - 1; }
  constexpr unsigned max_biased() const { return (1u << exponent_bits) - 1; }
  // The power of two of the last place of the subnormals and of the smallest
  // binade: 2^(1 - bias - (p - 1)).
  constexpr int min_quantum() const { return 1 - bias() - fraction_bits(); }
  // The power of two of the last place of the largest binade.
  constexpr int max_quantum() const { return bias() - fraction_bits(); }
  // The power of two of the smallest normal value.
  constexpr int min_normal_power() const { return 1 - bias(); }
};

// fpsum's formats take their widths from the kernel's own traits.
template <class T>
constexpr FormatShape shape_from_traits(std::string_view name, std::string_view ieee_name) {
  return {FloatTraits<T>::kPrecision, FloatTraits<T>::kExponentBits, name, ieee_name};
}

constexpr FormatShape shape_of(Format format) {
  switch (format) {
    case Format::Single: return shape_from_traits<float>("single", "binary32");
    case Format::Double: return shape_from_traits<double>("double", "binary64");
    case Format::Quad: return shape_from_traits<Binary128>("quad", "binary128");
    case Format::Half: return {11, 5, "half", "binary16"};
    case Format::BFloat16: break;
  }
  return {8, 8, "bfloat16", "bfloat16"};
}

// fpsum computes in the first three formats; flush-to-zero and
// denormals-are-zero can apply to single and double only.
constexpr bool is_fpsum_format(Format format) { return format <= Format::Quad; }
constexpr bool can_flush(Format format) { return format == Format::Single || format == Format::Double; }
constexpr Format format_of(Precision precision) { return static_cast<Format>(precision); }
// fpsum's precision of one of its formats.
constexpr Precision precision_of(Format format) { return static_cast<Precision>(format); }

// A value of one format as its bit pattern, right-aligned, sign at bit
// (width - 1). Every fact about it is read from the bits with integer
// operations, so no floating-point mode can change them.
struct Value {
  Format format = Format::Single;
  u128 bits = 0;

  friend bool operator==(const Value&, const Value&) = default;
};

// The fields of a bit pattern.
struct BitFields {
  bool negative = false;
  unsigned biased_exponent = 0;
  u128 fraction = 0;
};

// Inline: the predicates below sit on the path of every batch row.
inline BitFields fields_of(const Value& value) {
  const FormatShape shape = shape_of(value.format);
  const int fraction_bits = shape.fraction_bits();
  BitFields fields;
  fields.fraction = value.bits & ((u128{1} << fraction_bits) - 1);
  fields.biased_exponent = static_cast<unsigned>(value.bits >> fraction_bits) & shape.max_biased();
  fields.negative = ((value.bits >> (fraction_bits + shape.exponent_bits)) & 1) != 0;
  return fields;
}

// The value taken apart: (-1)^negative * significand * 2^exponent when finite.
decimal::BinaryParts parts_of(const Value& value);

inline u128 sign_mask(Format format) { return u128{1} << (shape_of(format).width() - 1); }
inline bool is_zero(const Value& value) { return (value.bits & ~sign_mask(value.format)) == 0; }
inline bool is_negative(const Value& value) { return (value.bits & sign_mask(value.format)) != 0; }
// Zeros included.
inline bool is_finite(const Value& value) {
  return fields_of(value).biased_exponent != shape_of(value.format).max_biased();
}
inline bool is_nan(const Value& value) { return !is_finite(value) && fields_of(value).fraction != 0; }
// Biased exponent 0, fraction not 0.
inline bool is_subnormal(const Value& value) {
  const BitFields fields = fields_of(value);
  return fields.biased_exponent == 0 && fields.fraction != 0;
}
// The exponent of the leading bit of a finite non-zero value.
int leading_power(const Value& value);
// The exponent of the last place of a finite value: its quantum.
int last_place(const Value& value);

Value negative_of(const Value& value);
Value zero_of(Format format, bool negative = false);
Value smallest_normal(Format format, bool negative = false);

// The next value of the format below and above a finite value (an infinity
// past the largest finite value; next to a zero the smallest subnormals).
Value next_below(const Value& value);
Value next_above(const Value& value);

// The values of fpsum's formats and fpsum's own RealValue, both ways.
Value value_of(const RealValue& value);
RealValue real_of(const Value& value);

}  // namespace fpsum::explain
