// SPDX-License-Identifier: MIT
#pragma once

#include "explain/model/exact_value.hpp"
#include "explain/model/format.hpp"

namespace fpsum::explain {

// A finite value of a format as an exact value (zero for infinities and NaNs,
// which callers handle before); a negative zero keeps its sign.
inline ExactValue exact_of(const Value& value) { return exact_from_parts(parts_of(value)); }
inline ExactValue exact_of(const RealValue& value) { return exact_of(value_of(value)); }

inline ExactValue negated(ExactValue value) {
  value.negative = !value.negative;
  return value;
}

// 2^exponent exactly.
inline ExactValue power_of_two_exact(int exponent) {
  ExactValue value;
  value.magnitude = ExactMagnitude(1);
  value.exponent = exponent;
  return value;
}

// The exponent of the leading bit of a non-zero exact value.
inline int leading_power(const ExactValue& value) {
  return value.exponent + static_cast<int>(value.magnitude.bit_length()) - 1;
}

// -1, 0 or 1 as a is less than, equal to or greater than b.
inline int compare_values(const ExactValue& a, const ExactValue& b) {
  const ExactValue difference = exact_sum(a, negated(b));
  if (difference.is_zero()) return 0;
  return difference.negative ? -1 : 1;
}

}  // namespace fpsum::explain
