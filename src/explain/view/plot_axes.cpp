// SPDX-License-Identifier: MIT
// The picture's scales and axes: ticks at round multiples of the unit or at
// powers of two, labelled with exact plain numbers.
#include "explain/view/plot_axes.hpp"

#include <cmath>
#include <string>

#include "explain/view/plot_text.hpp"

namespace fpsum::explain {
namespace {

constexpr int kMostTicks = 8;
constexpr double kZeroRowGap = 34;  // log scale: the row of sum 0 lies this far below the rest
const std::string kAxisStyle = "stroke=\"black\" stroke-width=\"1.2\"";
const std::string kGridStyle = "stroke=\"#e3e3e3\"";
const std::string kSmall = "font-size=\"12\" fill=\"#333333\"";

// The power of two of the tick step for a linear axis from 0 to `end`
// units: half units up to 4, then the smallest power giving at most
// kMostTicks steps.
int linear_step_power(double end) {
  // Ends up to 4 units long get half-unit steps. For example, an end of 4 gives 9 ticks from 0 to
  // 4.
  if (end <= 4) return -1;
  // The step doubles while more than kMostTicks steps would fit. For an end of 20: 20/1 and 20/2
  // are both above 8, but 20/4 = 5 is not, so the power is 2 and the ticks fall at 0, 4, …, 20.
  int power = 0;
  while (end / std::ldexp(1.0, power) > kMostTicks) ++power;
  return power;
}

// One tick's words: its exact value, and its count of ulp(x) when the
// series share one unit.
struct TickLabel {
  std::string value;
  std::string ulps;
};

// Positions are in units of 2^top_power, so the tick value is multiple·2^(power+top_power), and
// its ulp count drops unit_power from that exponent. For example, multiple 3, power 1, top_power
// −23 and unit_power −23 give the value 3·2^−22 and the label "6 ulp". A zero multiple reads "0"
// with no "ulp".
TickLabel label_of(u128 multiple, int power, int top_power, std::optional<int> unit_power) {
  TickLabel label{plain_number(multiple, power + top_power), ""};
  if (unit_power) label.ulps = multiple == 0 ? "0" : plain_number(multiple, power + top_power - *unit_power) + " ulp";
  return label;
}

// A power of two of ulp on a logarithmic axis: "ulp/4", "ulp", "64 ulp".
TickLabel log_label_of(int power, int top_power, std::optional<int> unit_power) {
  TickLabel label{plain_number(1, power + top_power), ""};
  if (!unit_power) return label;
  const int ulps = power + top_power - *unit_power;
  // The count is always written as a positive power of two. For example, an offset of −2 gives
  // "ulp/4", 0 gives "ulp" and 6 gives "64 ulp".
  const std::string count = plain_number(1, ulps < 0 ? -ulps : ulps);
  label.ulps = ulps < 0 ? "ulp/" + count : ulps == 0 ? "ulp" : count + " ulp";
  return label;
}

// The ulp count, when present, takes the first row under the tick and pushes the value 15 lower.
// Without it, the value takes the first row.
void x_tick(Svg& svg, const PlotScale& scale, double position, const TickLabel& label) {
  const double x = scale.x(position), bottom = scale.area().bottom;
  svg.line({x, bottom}, {x, bottom + 5}, kAxisStyle);
  double y = bottom + 19;
  if (!label.ulps.empty()) {
    svg.text({x, y}, "middle", label.ulps, "font-size=\"14\"");
    y += 15;
  }
  svg.text({x, y}, "middle", label.value, kSmall);
}

void y_tick(Svg& svg, const PlotScale& scale, double sum, const TickLabel& label, bool grid) {
  const double y = scale.y(sum), left = scale.area().left;
  svg.line({left - 5, y}, {left, y}, kAxisStyle);
  // The grid runs only to the right end of the data. Callers pass false for the row of 0, so no
  // grid line is drawn over the a axis.
  if (grid) svg.line({left, y}, {scale.x(scale.highest()), y}, kGridStyle);
  if (label.ulps.empty()) {
    svg.text({left - 8, y + 4}, "end", label.value, kSmall);
    return;
  }
  svg.text({left - 8, y - 1}, "end", label.ulps, "font-size=\"14\"");
  svg.text({left - 8, y + 13}, "end", label.value, kSmall);
}

void linear_ticks(Svg& svg, const PlotScale& scale, int top_power, std::optional<int> unit_power) {
  const int x_power = linear_step_power(scale.highest());
  for (u128 j = 0; std::ldexp(static_cast<double>(j), x_power) <= scale.highest(); ++j) {
    x_tick(svg, scale, std::ldexp(static_cast<double>(j), x_power), label_of(j, x_power, top_power, unit_power));
  }
  // Sum ticks never go below whole units, even where the a axis uses half units.
  const int y_power = std::max(linear_step_power(scale.highest_sum()), 0);
  for (u128 j = 0; std::ldexp(static_cast<double>(j), y_power) <= scale.highest_sum(); ++j) {
    const double sum = std::ldexp(static_cast<double>(j), y_power);
    y_tick(svg, scale, sum, label_of(j, y_power, top_power, unit_power), j != 0);
  }
}

void log_ticks(Svg& svg, const PlotScale& scale, int top_power, std::optional<int> unit_power) {
  const int low = static_cast<int>(std::lround(std::log2(scale.lowest())));
  const int high = static_cast<int>(std::lround(std::log2(scale.highest())));
  // Each `every`-th power gets a tick. This is the ceiling of (high − low) / kMostTicks: for
  // powers from −3 to 13, it is (16 + 7) / 8 = 2.
  const int every = (high - low + kMostTicks - 1) / kMostTicks;
  // Ticks are counted from ulp(x) when a shared unit exists, so ulp itself falls on a tick
  // whenever it lies in range. Otherwise they are counted from the top power.
  const int anchor = unit_power ? *unit_power - top_power : high;
  for (int m = low; m <= high; ++m) {
    // The second modulo keeps the remainder non-negative for powers below the anchor. For m = −3,
    // anchor 0 and every 2, C++ gives −3 % 2 = −1, which becomes 1, so the tick is skipped.
    if (((m - anchor) % every + every) % every != 0) continue;
    const TickLabel label = log_label_of(m, top_power, unit_power);
    x_tick(svg, scale, std::ldexp(1.0, m), label);
    // On the log scale both axes cover the same range, so one label serves both.
    y_tick(svg, scale, std::ldexp(1.0, m), label, true);
  }
  y_tick(svg, scale, 0, {"0", unit_power ? "0" : ""}, false);
  // The break between the row of 0 and the logarithmic part.
  const double x = scale.area().left, y = scale.zero_row() - kZeroRowGap / 2;
  // The break mark is a white patch 12 by 8 centred on the axis, crossed by two parallel slanted
  // strokes halfway down the gap.
  svg.rect({x - 6, y - 4}, 12, 8, "fill=\"white\"");
  svg.line({x - 6, y}, {x + 6, y - 6}, kAxisStyle);
  svg.line({x - 6, y + 6}, {x + 6, y}, kAxisStyle);
}

}  // namespace

PlotScale::PlotScale(const StaircaseSpan& span, double highest_sum, const PlotArea& area)
    : log_(span.scale == AxisScale::Log), area_(area) {
  if (log_) {
    // Log: a runs from 2^(bottom_power − range − top_power) to 2^range, and the sums share that
    // range. The highest_sum argument is not used here.
    lowest_ = std::ldexp(1.0, span.bottom_power - span.range - span.top_power);
    highest_ = std::ldexp(1.0, span.range);
    highest_sum_ = highest_;
  } else {
    lowest_ = 0;
    highest_ = span.range;
    // Linear: the sum axis always reaches at least the span's end, where the line x − x + a = a
    // ends.
    highest_sum_ = std::fmax(highest_sum, highest_);
  }
}

double PlotScale::x(double position) const {
  const double width = area_.right - area_.left;
  if (!log_) return area_.left + width * position / highest_;
  // Positions at or below 0 have no logarithm, so they are pinned to the left edge.
  if (position <= 0) return area_.left;
  // The position is placed by log2 of its ratio to the lowest. For example, with a span from 2^−4
  // to 2^4, a position of 1 lands halfway across.
  return area_.left + width * std::log2(position / lowest_) / std::log2(highest_ / lowest_);
}

double PlotScale::log_y(double value) const {
  // The logarithmic part stops kZeroRowGap above the bottom, leaving that band for the row of 0.
  const double height = area_.bottom - kZeroRowGap - area_.top;
  return area_.bottom - kZeroRowGap - height * std::log2(value / lowest_) / std::log2(highest_ / lowest_);
}

double PlotScale::y(double sum) const {
  if (!log_) return area_.bottom - (area_.bottom - area_.top) * sum / highest_sum_;
  if (sum <= 0) return zero_row();
  // Positive sums below the span's lowest are drawn on its lowest row rather than below it.
  return log_y(std::fmax(sum, lowest_));
}

void draw_axes(Svg& svg, const PlotScale& scale, int top_power, std::optional<int> unit_power) {
  const PlotArea& area = scale.area();
  if (scale.is_log()) {
    log_ticks(svg, scale, top_power, unit_power);
  } else {
    linear_ticks(svg, scale, top_power, unit_power);
  }
  // The axis lines are drawn after the ticks and end at the data's highest a and highest sum.
  svg.line({area.left, area.bottom}, {scale.x(scale.highest()), area.bottom}, kAxisStyle);
  svg.line({area.left, area.bottom}, {area.left, scale.y(scale.highest_sum())}, kAxisStyle);
  const double middle = (area.top + area.bottom) / 2;
  // The a title sits 54 below the axis, under the two rows a tick label can take.
  svg.text({(area.left + area.right) / 2, area.bottom + 54}, "middle", "a", "font-style=\"italic\" font-size=\"15\"");
  svg.text({24, middle}, "middle", "(x + a) \u2212 x",
           "font-size=\"15\" transform=\"rotate(-90 24 " + Svg::coordinate(middle) + ")\"");
}

}  // namespace fpsum::explain
