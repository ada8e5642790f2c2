// SPDX-License-Identifier: MIT
#pragma once

#include "decimal/big_uint.hpp"
#include "decimal/binary_parts.hpp"
#include "explain/model/format.hpp"

namespace fpsum::explain {

// Where the exact sum x + a lies between the two values of the format that
// enclose it, before the rounding picks one of them.
enum class SumPosition : unsigned char {
  Exact,      // x + a is a value of the format: nothing is rounded
  BelowHalf,  // closer to the lower-magnitude candidate
  Half,       // exactly half way: a tie, decided by the even rule
  AboveHalf,  // closer to the higher-magnitude candidate
};

// The bits of |x + a| around the place where it is rounded: a magnitude
// times 2^exponent in which every bit from the leading one down to three
// places below the rounding place is exact, and the lowest bit stands for
// whatever lies further down (a sticky bit). Two significands of at most 113
// bits kept a few places below the larger one's last place fit in 384 bits.
using SumWindow = decimal::BigUint<6>;

// How the exact sum of two operands, as the arithmetic saw them, is
// rounded: its binade, its last place there, and the guard, round and sticky
// bits below that place. One computation serves the verdict, the picture
// and the words, so they cannot disagree.
struct Rounding {
  bool formed = false;      // both operands finite and not zero: there is a sum to round
  bool sum_is_zero = false; // x = -a exactly
  bool negative = false;    // the sign of x + a
  int top = 0;              // the exponent of the leading bit of x + a
  int place = 0;            // the exponent of the last place where x + a is rounded
  bool guard = false;       // the bit of weight 2^(place - 1)
  bool round = false;       // the bit of weight 2^(place - 2)
  bool sticky = false;      // any bit below 2^(place - 2)
  SumPosition position = SumPosition::Exact;
  SumWindow window;         // |x + a| = window * 2^window_exponent, as described above
  int window_exponent = 0;

  // The bit of |x + a| of weight 2^weight, for weights from the top down to place - 2.
  bool bit(int weight) const;
};

// The rounding of x + a for two values of `format` as the arithmetic saw them
// (a flushed subnormal as a zero), with gradual underflow: the flush of a
// subnormal result is the verdict's business.
Rounding rounding_of(Format format, const decimal::BinaryParts& x, const decimal::BinaryParts& a);

}  // namespace fpsum::explain
