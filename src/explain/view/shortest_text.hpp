// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "decimal/shortest_decimal.hpp"
#include "fpkernel/small_binary.hpp"

namespace fpsum::explain {

// The shortest decimal text that reads back to the value, laid out as C's
// %g does with the format's round-trip digits as its precision P: plain
// notation for a first digit's power of ten from -4 to P - 1, else one
// digit, the rest after a point and e, a sign and at least two exponent
// digits. Every spreadsheet and strtod read it as a number: "0.1", "65504",
// "1e-05", "5.96e-08", "-0". Infinities and NaNs give "inf", "-inf",
// "nan", "-nan".
std::string shortest_text(double value);
std::string shortest_text(float value);
std::string shortest_text(Half value);
std::string shortest_text(BFloat16 value);

// The layout alone, for digits from decimal::shortest_decimal.
std::string shortest_layout(const decimal::ShortestDecimal& decimal, int precision);

}  // namespace fpsum::explain
