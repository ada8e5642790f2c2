// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "decimal/big_uint.hpp"
#include "decimal/binary_parts.hpp"

namespace fpsum::explain {

// Enough limbs for the exact sum of two binary128 values (the widest span is
// from 2^16383 down to 2^-16494, under 33000 bits) multiplied by the power of
// five that turns it into a decimal integer (5^16494, under 38300 bits).
inline constexpr std::size_t kExactLimbs = 1152;
using ExactMagnitude = decimal::BigUint<kExactLimbs>;

// A finite binary value held exactly: (-1)^negative * magnitude * 2^exponent.
// Unlike a format's values it has no limit on its significant bits, so it
// holds the exact sum x + a before any rounding.
struct ExactValue {
  bool negative = false;
  ExactMagnitude magnitude;
  int exponent = 0;

  bool is_zero() const { return magnitude.is_zero(); }
};

// A finite (or zero) value taken apart by decimal::binary_parts.
ExactValue exact_from_parts(const decimal::BinaryParts& parts);

// a + b with no rounding at all.
ExactValue exact_sum(const ExactValue& a, const ExactValue& b);

// Bit `index` (0 the least significant) of a magnitude.
bool bit_at(const ExactMagnitude& magnitude, std::size_t index);

// Every digit of the value in plain decimal notation: "-0.0001220703125",
// "16777217", "0", "-0". A binary value has a finite decimal expansion.
std::string decimal_expansion(const ExactValue& value);

// The value as a normalised C hexadecimal float, every bit kept:
// "0x1.8p+3", "-0x1.999999999999ap-4", "0x0p+0".
std::string hex_expansion(const ExactValue& value);

}  // namespace fpsum::explain
