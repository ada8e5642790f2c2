// SPDX-License-Identifier: MIT
// The running sums against the step, drawn as SVG.
#include "explain/view/repeat_plot.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "explain/lang/translate.hpp"
#include "explain/model/exact_of.hpp"
#include "explain/view/plot_svg.hpp"
#include "explain/view/plot_text.hpp"
#include "explain/view/precision_words.hpp"

namespace fpsum::explain {
namespace {

// The plot area in SVG units: steps run from kLeft to kRight, and values rise from kBottom up to
// kTop. The legend goes below kBottom, so the picture's height is only known once the legend rows
// are counted.
constexpr double kWidth = 840, kLeft = 120, kRight = 790, kTop = 90, kBottom = 430;
constexpr int kPointsPerOctave = 4;

// A value as its sign and the base-2 logarithm of its magnitude: every
// value of every format fits, where a double would overflow.
struct Magnitude {
  bool zero = true;
  bool negative = false;
  double log2 = 0;
};

// The value is its limbs read as base 2^64 digits, times 2^exponent, so log2 = log2(top limb) + 64
// * top + exponent. For example, one limb holding 8 with exponent -3 gives 3 + 0 - 3 = 0, a
// magnitude of 1. A zero keeps the default, zero = true with log2 0.
Magnitude magnitude_of(const ExactValue& value) {
  Magnitude m;
  if (value.is_zero()) return m;
  m.zero = false;
  m.negative = value.negative;
  // The top two limbs carry every digit a picture can show.
  const std::size_t top = value.magnitude.size() - 1;
  // The second limb enters as a fraction of the first. Lower limbs change the result by less than
  // one part in 2^64, which is below a double's precision.
  const double lead = static_cast<double>(value.magnitude.limb(top)) +
                      (top > 0 ? std::ldexp(static_cast<double>(value.magnitude.limb(top - 1)), -64) : 0.0);
  m.log2 = std::log2(lead) + 64.0 * static_cast<double>(top) + static_cast<double>(value.exponent);
  return m;
}

// An infinite or NaN value has no magnitude, and callers leave such points out of their series.
std::optional<Magnitude> magnitude_of(const Value& value) {
  if (!is_finite(value)) return std::nullopt;
  return magnitude_of(exact_of(value));
}

struct Series {
  std::vector<std::pair<double, Magnitude>> points;  // log10 of the step, value
};

// The picture's value axis: log2 magnitudes, or values scaled by 2^scale.
class ValueAxis {
 public:
  // The log range spans the nonzero points only. With none, it is 0, and it is widened to at least
  // one octave, so all points at log2 10 give low 9 and high 10. The linear pass must come after
  // high_ is settled, since linear() divides by 2^high_.
  ValueAxis(const std::vector<Series>& series, bool logarithmic) : log_(logarithmic) {
    for (const Series& one : series) {
      for (const auto& point : one.points) {
        if (point.second.zero) continue;
        low_ = std::min(low_, point.second.log2);
        high_ = std::max(high_, point.second.log2);
      }
    }
    if (high_ < low_) low_ = high_ = 0;
    if (high_ - low_ < 1) low_ = high_ - 1;
    if (!log_) {
      for (const Series& one : series) {
        for (const auto& point : one.points) {
          const double v = linear(point.second);
          bottom_ = std::min(bottom_, v);
          top_ = std::max(top_, v);
        }
      }
      // bottom_ and top_ start at 0, so a linear axis always takes in zero. A flat range is opened
      // to a width of 1, so y() never divides by zero.
      if (top_ - bottom_ < 1e-12) top_ = bottom_ + 1;
    }
  }
  double y(const Magnitude& value) const {
    // A fraction of 0 lands on kBottom and 1 on kTop. For example, on a log axis from 0 to 20,
    // log2 10 gives 0.5 and y = 430 - 340 * 0.5 = 260.
    const double fraction = log_ ? (value.log2 - low_) / (high_ - low_) : (linear(value) - bottom_) / (top_ - bottom_);
    return kBottom - (kBottom - kTop) * fraction;
  }
  bool logarithmic() const { return log_; }
  double low() const { return low_; }
  double high() const { return high_; }

 private:
  // The value divided by 2^high: within [-1, 1], a double without overflow.
  double linear(const Magnitude& value) const {
    if (value.zero) return 0;
    const double scaled = std::exp2(value.log2 - high_);
    return value.negative ? -scaled : scaled;
  }
  bool log_;
  double low_ = 1e300, high_ = -1e300;
  double bottom_ = 0, top_ = 0;
};

// Step 1 (log10 0) sits at kLeft and the last step at kRight. For example, with last = 6, step
// 1000 gives x = 120 + 670 * 0.5 = 455. When last is 0, every point is put at kLeft rather than
// divided by zero.
double step_x(double log10_step, double last) { return kLeft + (kRight - kLeft) * (last > 0 ? log10_step / last : 0); }

std::string step_label(int power) {
  // Steps up to 10^4 are written out in full, as "10000"; from 10^5 on they are written as "10^5".
  if (power <= 4) return std::to_string(static_cast<long long>(std::pow(10, power)));
  return "10^" + std::to_string(power);
}

void draw_axes(Svg& svg, const ValueAxis& axis, double last) {
  const std::string style = "stroke=\"black\" stroke-width=\"1\"";
  svg.line({kLeft, kBottom}, {kRight, kBottom}, style);
  svg.line({kLeft, kBottom}, {kLeft, kTop}, style);
  const int powers = static_cast<int>(std::floor(last));
  // The step axis gets one tick per whole power of ten, or one per third power beyond 12 of them.
  // Only a log value axis gets ticks, at whole powers of two, about six of them: low 0 and high 60
  // give a spread of 10.
  const int every = powers > 12 ? 3 : 1;
  for (int power = 0; power <= powers; power += every) {
    const double x = step_x(power, last);
    svg.line({x, kBottom}, {x, kBottom + 5}, style);
    svg.text({x, kBottom + 20}, "middle", step_label(power));
  }
  svg.text({(kLeft + kRight) / 2, kBottom + 46}, "middle", tr("step (number of additions)"), "font-size=\"15\"");
  if (!axis.logarithmic()) return;
  const int low = static_cast<int>(std::ceil(axis.low())), high = static_cast<int>(std::floor(axis.high()));
  const int spread = std::max(1, (high - low) / 6);
  for (int power = low; power <= high; power += spread) {
    const double y = axis.y(Magnitude{false, false, static_cast<double>(power)});
    svg.line({kLeft - 5, y}, {kLeft, y}, style);
    svg.line({kLeft, y}, {kRight, y}, "stroke=\"#dddddd\"");
    svg.text({kLeft - 8, y + 4}, "end", plain_number(1, power), "font-size=\"11\"");
  }
}

void draw_series(Svg& svg, const ValueAxis& axis, const Series& series, double last, const std::string& style) {
  std::vector<Svg::Point> points;
  for (const auto& point : series.points) {
    // A zero has no place on a log axis, because its log2 of 0 is only a default, so it is skipped
    // there. On a linear axis it is drawn at 0.
    if (axis.logarithmic() && point.second.zero) continue;
    points.push_back({step_x(point.first, last), axis.y(point.second)});
  }
  svg.polyline(points, style);
}

}  // namespace

std::string repeat_plot_svg(const RepeatRequest& request) {
  const RepeatExplanation explanation = explain_repeat(request);
  const std::vector<RepeatPoint> points = repeat_points(request, kPointsPerOctave);
  Series naive, compensated, exact;
  // The value axis is logarithmic only if every point of all three series is nonzero and positive.
  bool all_positive = true;
  for (const RepeatPoint& point : points) {
    const double position = std::log10(static_cast<double>(point.step));
    if (const auto value = magnitude_of(point.naive)) naive.points.push_back({position, *value});
    if (point.compensated) {
      if (const auto value = magnitude_of(*point.compensated)) compensated.points.push_back({position, *value});
    }
    // The exact series is filled only when the explanation says the exact value is defined. The
    // compensated series holds only the samples that carry a compensated value.
    if (explanation.exact_defined) exact.points.push_back({position, magnitude_of(point.exact)});
  }
  for (const Series* series : {&naive, &compensated, &exact}) {
    for (const auto& point : series->points) all_positive = all_positive && !point.second.zero && !point.second.negative;
  }
  const ValueAxis axis({naive, compensated, exact}, all_positive);
  const double last = std::log10(static_cast<double>(request.count));
  Svg svg;
  const std::string title = fill(tr("s = x, then s = s + a, {} times, in {} precision: x = {}, a = {}"),
                                 std::to_string(request.count), precision_word(request.x.format), request.x_text,
                                 request.a_text);
  svg.text({kWidth / 2, 32}, "middle", title, "font-size=\"17\" font-weight=\"bold\"");
  svg.text({kWidth / 2, 56}, "middle",
           axis.logarithmic() ? tr("both axes on a log scale") : tr("the step on a log scale, the sums on a linear one"),
           "fill=\"#333333\"");
  draw_axes(svg, axis, last);
  // The exact line is drawn first and the plain sum last, so the plain sum lies on top where the
  // lines meet.
  draw_series(svg, axis, exact, last, "stroke=\"#777777\" stroke-width=\"2\" stroke-dasharray=\"2 3\"");
  draw_series(svg, axis, compensated, last, "stroke=\"#1e8449\" stroke-width=\"2.5\" stroke-dasharray=\"8 4\"");
  draw_series(svg, axis, naive, last, "stroke=\"#1f4e9c\" stroke-width=\"2.5\"");
  // Each legend row moves y down by 22. The final y becomes the document's height, so the picture
  // grows with the rows shown.
  double y = kBottom + 80;
  const auto row = [&](const std::string& style, const std::string& words) {
    svg.line({40, y - 4}, {68, y - 4}, style);
    svg.text({78, y}, "start", words);
    y += 22;
  };
  row("stroke=\"#1f4e9c\" stroke-width=\"2.5\"", tr("the plain sum s"));
  if (!compensated.points.empty()) {
    row("stroke=\"#1e8449\" stroke-width=\"2.5\" stroke-dasharray=\"8 4\"",
        tr("the compensated sum s + c (Kahan-Babuska-Neumaier)"));
  }
  if (!exact.points.empty()) row("stroke=\"#777777\" stroke-width=\"2\" stroke-dasharray=\"2 3\"", tr("the exact x + step a"));
  // The stall line is drawn only for a step inside (1, count]. A stall at step 1 would fall on the
  // value axis itself, at kLeft.
  if (explanation.stall && explanation.stall->step > 1 && explanation.stall->step <= request.count) {
    const double x = step_x(std::log10(static_cast<double>(explanation.stall->step)), last);
    svg.line({x, kTop}, {x, kBottom}, "stroke=\"#c0392b\" stroke-width=\"1.5\" stroke-dasharray=\"4 3\"");
    row("stroke=\"#c0392b\" stroke-width=\"1.5\" stroke-dasharray=\"4 3\"",
        fill(tr("step {}: the plain sum stops growing"), std::to_string(explanation.stall->step)));
  }
  return svg.document(kWidth, y, title, "");
}

}  // namespace fpsum::explain
