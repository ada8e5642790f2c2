// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "explain/model/format.hpp"

namespace fpsum::explain {

// The sign, exponent and fraction fields of a value in binary, with what
// the exponent field means:
//   sign      0 (+)
//   exponent  10011001 (153 - 127 = 26: leading bit 2^26)
//   fraction  01111101011110000100000
std::vector<std::string> bit_fields_text(const Value& value);

}  // namespace fpsum::explain
