// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace fpsum::explain {

// The words of floating-point arithmetic that an explanation uses, each told
// in plain words once, where it is first used.
enum class Term : unsigned char {
  Significand,
  FlushToZero,
  DenormalsAreZero,
  Subnormal,
  Hex,
  Fraction,
  LeadingBit,
  Neighbours,
  Spacing,
  Ulp,
  LastPlace,
  Guard,
  Round,
  Sticky,
  Tie,
  Absorbed,
  Shortest,
};
inline constexpr int kTermCount = static_cast<int>(Term::Shortest) + 1;

// "leading bit: the place value of the first 1 of a number in binary".
std::string_view term_line(Term term);

}  // namespace fpsum::explain
