// SPDX-License-Identifier: MIT
#pragma once

#include "decimal/binary_parts.hpp"
#include "fpkernel/precision.hpp"

namespace fpsum::explain {

// Where the exact sum x + a lies between the two values of the format that
// enclose it, before the rounding picks one of them.
enum class SumPosition : unsigned char {
  Exact,      // x + a is a value of the format: nothing is rounded
  BelowHalf,  // closer to the lower-magnitude candidate
  Half,       // exactly half way: a tie, decided by the even rule
  AboveHalf,  // closer to the higher-magnitude candidate
};

// The position of the exact sum of two finite values of `precision`, taken
// with gradual underflow (the flush of a subnormal result is the caller's
// business). When the smaller operand lies below a quarter of the larger
// one's last place the sum is not formed: it rounds back to the larger one,
// from beyond it or from short of it.
SumPosition sum_position(Precision precision, const decimal::BinaryParts& x, const decimal::BinaryParts& a);

}  // namespace fpsum::explain
