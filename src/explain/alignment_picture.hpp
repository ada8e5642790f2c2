// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "decimal/binary_parts.hpp"
#include "fpkernel/precision.hpp"

namespace fpsum::explain {

// The significands of x and a in binary, one above the other at the
// exponent of the larger one, its last place marked by "|", and the bits
// of the smaller one that fall below it shown as the guard, round and
// sticky bits (the sticky bit is the OR of every bit below the round bit):
//
//   columns from 2^26 (first) to 2^3 (last place of x, |); G R S below it
//     x  +1.01111101011110000100000|000
//     a  +0.00000000000000000000000|100
//                                   GRS
//   guard 1, round 0, sticky 0: a's bits below the last place are exactly half of it
//
// Both operands must be finite and non-zero, as the arithmetic sees them.
std::vector<std::string> alignment_picture(Precision precision, const decimal::BinaryParts& x,
                                           const decimal::BinaryParts& a);

}  // namespace fpsum::explain
