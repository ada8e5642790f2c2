#pragma once

#include <bit>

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

BinaryParts binary_parts(const RealValue& value);

// Number of significant bits of `value` (0 for zero).
constexpr int bit_length(unsigned __int128 value) {
  const auto high = static_cast<unsigned long long>(value >> 64);
  const auto low = static_cast<unsigned long long>(value);
  if (high != 0) return 128 - std::countl_zero(high);
  return 64 - std::countl_zero(low);
}

}  // namespace fpsum::decimal
