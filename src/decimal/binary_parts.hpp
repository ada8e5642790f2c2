// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
#include <cstdint>
#include <variant>

#include "fpkernel/real_value.hpp"

namespace fpsum::decimal {

// A real value taken apart for decimal conversion: a finite value is
// (-1)^negative * significand * 2^exponent, exactly.
struct BinaryParts {
  enum class Kind : unsigned char { Zero, Finite, Infinity, NaN };
  Kind kind = Kind::Zero;
  bool negative = false;
  unsigned __int128 significand = 0;  // at most 113 bits; non-zero when Finite
  int exponent = 0;
};

// Number of significant bits of `value` (0 for zero).
constexpr int bit_length(unsigned __int128 value) {
  const auto high = static_cast<unsigned long long>(value >> 64);
  const auto low = static_cast<unsigned long long>(value);
  if (high != 0) return 128 - std::countl_zero(high);
  return 64 - std::countl_zero(low);
}

// Splits the bit patterns of the three binary formats into sign, integer
// significand and power of two; subnormals keep their unnormalised
// significand.
namespace binary_parts_detail {

using u128 = unsigned __int128;

// Widths of one IEEE binary interchange format.
struct FormatShape {
  int fraction_bits;
  int exponent_bits;
  int bias() const { return (1 << (exponent_bits - 1)) - 1; }
};

constexpr FormatShape kBinary32{23, 8};
constexpr FormatShape kBinary64{52, 11};
constexpr FormatShape kBinary128{112, 15};

// `bits` holds the whole pattern, sign in bit (fraction + exponent bits);
// Bits is the format's own width, which keeps binary32 and binary64 out of
// 128-bit arithmetic.
template <typename Bits>
inline BinaryParts split(Bits bits, const FormatShape& shape) {
  const Bits fraction_mask = (Bits{1} << shape.fraction_bits) - 1;
  const Bits fraction = bits & fraction_mask;
  const unsigned exponent_mask = (1u << shape.exponent_bits) - 1;
  const auto biased = static_cast<unsigned>(bits >> shape.fraction_bits) & exponent_mask;
  BinaryParts parts;
  parts.negative = ((bits >> (shape.fraction_bits + shape.exponent_bits)) & 1) != 0;
  if (biased == exponent_mask) {
    parts.kind = fraction == 0 ? BinaryParts::Kind::Infinity : BinaryParts::Kind::NaN;
    return parts;
  }
  if (biased == 0 && fraction == 0) return parts;  // Kind::Zero
  parts.kind = BinaryParts::Kind::Finite;
  const int unbiased = biased == 0 ? 1 - shape.bias() : static_cast<int>(biased) - shape.bias();
  parts.significand = biased == 0 ? fraction : fraction | (Bits{1} << shape.fraction_bits);
  parts.exponent = unbiased - shape.fraction_bits;
  return parts;
}

}  // namespace binary_parts_detail

// Inline: it sits on the hot path of every number field.
inline BinaryParts binary_parts(const RealValue& value) {
  using namespace binary_parts_detail;
  if (const auto* single = std::get_if<float>(&value)) {
    return split(std::bit_cast<std::uint32_t>(*single), kBinary32);
  }
  if (const auto* binary64 = std::get_if<double>(&value)) {
    return split(std::bit_cast<std::uint64_t>(*binary64), kBinary64);
  }
  const Binary128& quad = std::get<Binary128>(value);
  return split((u128{quad.hi} << 64) | quad.lo, kBinary128);
}

}  // namespace fpsum::decimal
