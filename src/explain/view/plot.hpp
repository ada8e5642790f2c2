// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "explain/model/staircase.hpp"

namespace fpsum::explain {

// One staircase of a figure and the x it is for, as typed.
struct PlotSeries {
  Staircase staircase;
  std::string x_text;
};

inline constexpr std::size_t kMostSeries = 6;

// The SVG picture of one to kMostSeries staircases that share one span:
// the steps of (x + a) - x with their ties, the line x - x + a = a, the
// regions where a is absorbed, read as 0 or overflows, the places
// where the spacing changes, ulp(x) and the axes. It lays out the data as
// it is and computes nothing of the arithmetic again.
std::string plot_svg(const std::vector<PlotSeries>& series);

}  // namespace fpsum::explain
