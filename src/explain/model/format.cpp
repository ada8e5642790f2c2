// SPDX-License-Identifier: MIT
// Bit patterns of every format, read and built with integer operations only.
#include "explain/model/format.hpp"

#include <bit>
#include <cstdint>
#include <variant>

namespace fpsum::explain {
namespace {

Value with_bits(Format format, u128 bits) { return Value{format, bits}; }

// One step of a non-zero value's pattern away from zero (`outward`) or
// towards it: the patterns of finite values are ordered like their magnitudes.
Value step(const Value& value, bool outward) { return with_bits(value.format, outward ? value.bits + 1 : value.bits - 1); }

}  // namespace

decimal::BinaryParts parts_of(const Value& value) {
  const FormatShape shape = shape_of(value.format);
  return decimal::binary_parts_detail::split(value.bits, {shape.fraction_bits(), shape.exponent_bits});
}

int leading_power(const Value& value) {
  const decimal::BinaryParts parts = parts_of(value);
  // The leading bit lies bit_length - 1 places above the significand's exponent: 12 * 2^-2 (= 3)
  // has a 4-bit significand, so its leading power is -2 + 4 - 1 = 1.
  return parts.exponent + decimal::bit_length(parts.significand) - 1;
}

int last_place(const Value& value) {
  const BitFields fields = fields_of(value);
  const FormatShape shape = shape_of(value.format);
  // Subnormals (biased exponent 0) share the last place of biased exponent 1, so 0 is read as 1;
  // for single, 1 - 127 - 23 gives -149, the quantum of the smallest subnormal.
  const int biased = fields.biased_exponent == 0 ? 1 : static_cast<int>(fields.biased_exponent);
  return biased - shape.bias() - shape.fraction_bits();
}

// Flipping only the sign bit, so +0 becomes -0 and the magnitude bits stay as they are.
Value negative_of(const Value& value) { return with_bits(value.format, value.bits ^ sign_mask(value.format)); }

Value zero_of(Format format, bool negative) { return with_bits(format, negative ? sign_mask(format) : 0); }

Value smallest_normal(Format format, bool negative) {
  // Biased exponent 1 with fraction 0: the lowest pattern above every subnormal.
  const Value positive = with_bits(format, u128{1} << shape_of(format).fraction_bits());
  return negative ? negative_of(positive) : positive;
}

Value next_below(const Value& value) {
  // Both zeros step to the smallest negative subnormal, the pattern with the sign bit and a 1 in
  // its lowest place.
  if (is_zero(value)) return with_bits(value.format, sign_mask(value.format) | 1);
  // Below a negative value lies a larger magnitude, so the pattern steps outward; below a positive
  // one it steps towards zero.
  return step(value, is_negative(value));
}

Value next_above(const Value& value) {
  if (is_zero(value)) return with_bits(value.format, 1);
  // Above a negative value lies a smaller magnitude, so the pattern steps towards zero; above a
  // positive one it steps outward.
  return step(value, !is_negative(value));
}

Value value_of(const RealValue& value) {
  const Format format = format_of(fpsum::precision_of(value));
  if (const auto* single = std::get_if<float>(&value)) return with_bits(format, std::bit_cast<std::uint32_t>(*single));
  if (const auto* binary64 = std::get_if<double>(&value)) {
    return with_bits(format, std::bit_cast<std::uint64_t>(*binary64));
  }
  const Binary128& quad = std::get<Binary128>(value);
  // The quad's high 64 bits go above its low 64 bits, giving the 128-bit pattern with the sign at
  // bit 127.
  return with_bits(format, (u128{quad.hi} << 64) | quad.lo);
}

RealValue real_of(const Value& value) {
  switch (value.format) {
    case Format::Single: return std::bit_cast<float>(static_cast<std::uint32_t>(value.bits));
    case Format::Double: return std::bit_cast<double>(static_cast<std::uint64_t>(value.bits));
    default: break;
  }
  return Binary128{static_cast<std::uint64_t>(value.bits), static_cast<std::uint64_t>(value.bits >> 64)};
}

}  // namespace fpsum::explain
