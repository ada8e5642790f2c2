// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <vector>

#include "explain/view/plot_svg.hpp"
#include "explain/model/staircase.hpp"

namespace fpsum::explain {

// Where the plot area lies on the page.
struct PlotArea {
  double left, right, top, bottom;
};

// Positions and sums (in units of 2^span.top_power) to page coordinates.
// Linear: a from 0 to the span's end, sums from 0 to `highest_sum`. Log:
// both from the span's lowest a to its highest, and a sum of 0 on a row of
// its own below them.
class PlotScale {
 public:
  PlotScale(const StaircaseSpan& span, double highest_sum, const PlotArea& area);
  double x(double position) const;
  double y(double sum) const;
  bool is_log() const { return log_; }
  double lowest() const { return lowest_; }     // the span, in positions
  double highest() const { return highest_; }
  double highest_sum() const { return highest_sum_; }
  const PlotArea& area() const { return area_; }
  double zero_row() const { return area_.bottom; }

 private:
  double log_y(double value) const;
  bool log_;
  double lowest_, highest_, highest_sum_;
  PlotArea area_;
};

// Draws both axes, ending where the data ends, with their ticks: values as
// plain numbers, and counts of ulp(x) when `unit_power` (the one unit all
// series share) is given.
void draw_axes(Svg& svg, const PlotScale& scale, int top_power, std::optional<int> unit_power);

}  // namespace fpsum::explain
