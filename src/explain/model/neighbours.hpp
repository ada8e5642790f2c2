// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "explain/model/format.hpp"

namespace fpsum::explain {

// Why fpsum's ulp(x) is not the spacing of the values at x.
enum class UlpRule : unsigned char {
  Spacing,      // ulp(x) is the spacing away from zero at x
  ZeroX,        // x = 0: fpsum's exponent(0) is 0, so ulp(0) = 2^-p
  SubnormalX,   // x subnormal: 2^(exponent(x) - p) lies below the fixed spacing of the subnormals
  FlushedX,     // a binary64 x subnormal and read as 0 by the test in exponent(x): ulp(x) as for x = 0
  NotFinite,    // x infinite or NaN
};

// The values around x that x + a can round to, as the arithmetic sees x.
struct Neighbours {
  Value below, above;                // infinities past the largest finite values
  std::optional<int> spacing_below;  // x - below = 2^spacing_below, when below is finite
  std::optional<int> spacing_above;
  bool subnormals_skipped = false;   // flush-to-zero: a subnormal neighbour is replaced by zero
  std::optional<int> ulp_power;      // ulp(x) = 2^ulp_power, when it is not zero
  UlpRule ulp_rule = UlpRule::Spacing;
};

// The neighbours of x as the arithmetic sees it (`x_seen`: a flushed
// subnormal x is a zero), under flush-to-zero when `flushing`, and how
// fpsum's `ulp` of the typed x relates to their spacing.
Neighbours neighbours_of(const Value& x, const Value& x_seen, const Value& ulp, bool flushing);

}  // namespace fpsum::explain
