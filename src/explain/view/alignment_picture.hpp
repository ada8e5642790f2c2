// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "decimal/binary_parts.hpp"
#include "explain/model/rounding.hpp"

namespace fpsum::explain {

// The alignment of the two significands and of their exact sum at the place
// where the sum is rounded, as lines of text:
//   x + a is rounded at 2^3, the last place of x
//   from 2^26 down to 2^3 (|), then guard, round and sticky
//          x  +1.01111101011110000100000|000
//          a  +0.00000000000000000000000|100
//      x + a  +1.01111101011110000100000|100
//                                        GRS
//   guard 1, round 0, sticky 0: below the last place, exactly half of it
// x and a are the operands as the arithmetic saw them, both finite and not
// zero; `rounding` is their sum's, so that the picture, the bits and the
// verdict that rests on them tell one story.
std::vector<std::string> alignment_picture(Format format, const decimal::BinaryParts& x,
                                           const decimal::BinaryParts& a, const Rounding& rounding);

}  // namespace fpsum::explain
