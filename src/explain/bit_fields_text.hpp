// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "fpkernel/real_value.hpp"

namespace fpsum::explain {

// The sign, exponent and fraction fields of a value, one field a line:
//   sign      0 (+)
//   exponent  10011001 = 153, 2^26 at the leading bit
//   fraction  01111101011110000100000
// A fraction wider than 56 bits continues on a second line.
std::vector<std::string> bit_fields_text(const RealValue& value);

}  // namespace fpsum::explain
