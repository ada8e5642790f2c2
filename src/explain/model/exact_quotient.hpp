// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "explain/model/exact_value.hpp"

namespace fpsum::explain {

// A decimal number given by its first significant digits:
// d0.d1d2... * 10^exponent, rounded to nearest with ties to even.
struct SignificantDecimal {
  bool negative = false;
  std::string digits = "0";  // ASCII digits, the first non-zero unless the value is zero
  int exponent = 0;          // power of ten of the first digit
  bool exact = true;         // the digits are the whole value, nothing was rounded off
};

// numerator / denominator to `count` significant digits, correctly rounded.
// The denominator must not be zero. Both may be as wide as the exact values
// of sums of binary128 values with up to 2^60 terms: the scaled operands
// then stay below 60000 bits, within ExactMagnitude.
SignificantDecimal significant_quotient(const ExactValue& numerator, const ExactValue& denominator, int count);

}  // namespace fpsum::explain
