// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "fpkernel/real_value.hpp"

namespace fpsum::explain {

// (x + a) - x for a from 0 to 3 ulp(x), in units of ulp(x). Every point
// where the result can change is a multiple of ulp(x)/4 from 0 (the
// midpoints between the values around x, also below a power of two), so the
// result is computed at each such point and once inside each interval
// between two of them, where it is constant.
struct Staircase {
  static constexpr int kSteps = 12;  // intervals of ulp(x)/4 up to 3 ulp(x)
  double at_point[kSteps + 1];       // sum at a = j ulp(x)/4, in ulp(x)
  double inside[kSteps];             // sum inside (j, j + 1) ulp(x)/4, at its middle
  double inside_a[kSteps];           // the a of that middle, in ulp(x)
  double sum_1_at_point[kSteps + 1]; // x - x + a at the same points
  RealValue ulp;
  std::vector<RealValue> point_a;    // the a of each point
};

// False when x is not finite or ulp(x) is zero.
bool compute_staircase(const RealValue& x, Staircase& staircase);

// True when the sum is a itself at every point computed: x is zero to the
// arithmetic (zero, or flushed), and there are no steps to draw.
bool sum_follows_a(const Staircase& staircase);

}  // namespace fpsum::explain
