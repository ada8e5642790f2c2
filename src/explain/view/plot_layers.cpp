// SPDX-License-Identifier: MIT
// What the picture draws of one staircase, from its samples as they are.
#include "explain/view/plot_layers.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "explain/view/plot_text.hpp"

namespace fpsum::explain {
namespace {

using Point = Svg::Point;

// An overflowed sample has no sum to place. It breaks any joined run of probes and shows only as a
// region.
bool drawn(const StaircaseSample& sample) { return sample.outcome != Outcome::Overflow; }

// The value of the sample at `index` when it is a drawn Span.
std::optional<double> span_value(const Staircase& s, std::size_t index) {
  // Gives nothing past either end, and for probes, points and overflows, so callers treat all of
  // these as "no span beside".
  if (index >= s.samples.size()) return std::nullopt;
  const StaircaseSample& sample = s.samples[index];
  if (sample.role != SampleRole::Span || !drawn(sample)) return std::nullopt;
  return sample.sum;
}

bool is_probe(const Staircase& s, std::size_t index) {
  return index < s.samples.size() && s.samples[index].role == SampleRole::Probe;
}

void draw_point(Svg& svg, const PlotScale& scale, const Staircase& s, std::size_t i, const std::string& colour) {
  const StaircaseSample& point = s.samples[i];
  const std::optional<double> before = i > 0 ? span_value(s, i - 1) : std::nullopt;
  const std::optional<double> after = span_value(s, i + 1);
  // A point with no drawn span and no probe on either side is drawn anyway so it stays visible. A
  // point equal to both neighbouring spans is skipped, since their line already passes through it.
  const bool alone = !before && !after && !(i > 0 && is_probe(s, i - 1)) && !is_probe(s, i + 1);
  const bool differs = (before && *before != point.sum) || (after && *after != point.sum);
  if (!alone && !differs) return;
  const double x = scale.x(point.position);
  const std::string ring = "stroke=\"" + colour + "\" stroke-width=\"1.5\" fill=\"white\"";
  // Open rings mark the neighbouring spans' heights at the jump. For example, spans at 4 and 6
  // around a point at 5 give rings at 4 and 6 and a filled dot at 5.
  if (before && *before != point.sum) svg.circle({x, scale.y(*before)}, 4, ring);
  if (after && *after != point.sum) svg.circle({x, scale.y(*after)}, 4, ring);
  svg.circle({x, scale.y(point.sum)}, 4, "stroke=\"" + colour + "\" stroke-width=\"1.5\" fill=\"" + colour + "\"");
}

}  // namespace

std::string region_fill(Outcome outcome) {
  switch (outcome) {
    case Outcome::Absorbed: return "#fbd9b5";
    case Outcome::ReadAsZero: return "url(#read-as-zero)";
    case Outcome::Overflow: return "url(#overflow)";
    // Outcomes where a reaches the sum get no region.
    case Outcome::ZeroA:
    case Outcome::Kept: break;
  }
  return "";
}

std::string region_patterns() {
  const auto hatch = [](const char* id, const char* ground, const char* stroke) {
    // An 8-unit tile holding a stripe 3 wide, rotated 45°, makes a diagonal hatch. The ids must
    // match the url references in region_fill.
    return std::string("<pattern id=\"") + id +
           "\" width=\"8.00\" height=\"8.00\" patternUnits=\"userSpaceOnUse\" patternTransform=\"rotate(45)\">"
           "<rect width=\"8.00\" height=\"8.00\" fill=\"" + ground +
           "\"/><line x1=\"0.00\" y1=\"0.00\" x2=\"0.00\" y2=\"8.00\" stroke=\"" + stroke +
           "\" stroke-width=\"3\"/></pattern>\n";
  };
  return hatch("read-as-zero", "#e4ecf7", "#8fa9d6") + hatch("overflow", "#eeeeee", "#b0b0b0");
}

void draw_regions(Svg& svg, const PlotScale& scale, const Staircase& s, double top, double bottom) {
  const auto& samples = s.samples;
  for (std::size_t i = 0; i < samples.size();) {
    const std::string fill = region_fill(samples[i].outcome);
    std::size_t end = i + 1;
    while (end < samples.size() && samples[end].outcome == samples[i].outcome) ++end;
    if (!fill.empty()) {
      // Each rectangle runs from the first sample's covers_from to the last one's covers_to.
      const double from = scale.x(samples[i].covers_from), to = scale.x(samples[end - 1].covers_to);
      svg.rect({from, top}, to - from, bottom - top, "fill=\"" + fill + "\"");
    }
    i = end;
  }
}

void draw_steps(Svg& svg, const PlotScale& scale, const Staircase& s, const std::string& colour) {
  const std::string style = "stroke=\"" + colour + "\" stroke-width=\"2.5\"";
  std::vector<Point> run;  // probes, joined, with the points at either end
  const auto close_run = [&] {
    // Svg::polyline draws nothing for fewer than two points, so closing an empty run is harmless.
    svg.polyline(run, style + " stroke-linejoin=\"round\"");
    run.clear();
  };
  for (std::size_t i = 0; i < s.samples.size(); ++i) {
    const StaircaseSample& sample = s.samples[i];
    const Point at{scale.x(sample.position), scale.y(sample.sum)};
    if (!drawn(sample)) {
      close_run();
      continue;
    }
    if (sample.role == SampleRole::Span) {
      svg.line({scale.x(sample.covers_from), at.y}, {scale.x(sample.covers_to), at.y}, style);
    } else if (sample.role == SampleRole::Probe) {
      // A drawn Point just before the first probe of a run starts the joined line, so the line
      // leaves from that point.
      if (run.empty() && i > 0 && s.samples[i - 1].role == SampleRole::Point && drawn(s.samples[i - 1])) {
        run.push_back({scale.x(s.samples[i - 1].position), scale.y(s.samples[i - 1].sum)});
      }
      run.push_back(at);
      continue;
    }
    // A Span or Point after probes ends the run. Only a Point joins it as its last vertex.
    if (!run.empty()) {
      if (sample.role == SampleRole::Point) run.push_back(at);
      close_run();
    }
  }
  // Flushes probes that run to the end of the samples.
  close_run();
  // Dots are drawn in a second pass so they lie over all the lines.
  for (std::size_t i = 0; i < s.samples.size(); ++i) {
    if (s.samples[i].role == SampleRole::Point && drawn(s.samples[i])) draw_point(svg, scale, s, i, colour);
  }
}

void draw_sum_1(Svg& svg, const PlotScale& scale, const Staircase& s) {
  std::vector<Point> points;
  for (const StaircaseSample& sample : s.samples) {
    // On a log scale, sums at or below 0 have no place and are dropped from the line.
    if (scale.is_log() && sample.sum_1 <= 0) continue;
    points.push_back({scale.x(sample.position), scale.y(sample.sum_1)});
  }
  svg.polyline(points, "stroke=\"#777777\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"");
}

bool has_steps(const Staircase& s) {
  return std::any_of(s.samples.begin(), s.samples.end(), [](const auto& x) { return x.role != SampleRole::Probe; });
}

void draw_spacing_changes(Svg& svg, const PlotScale& scale, const Staircase& s, const std::string& colour) {
  const PlotArea& area = scale.area();
  if (!has_steps(s)) return;
  for (std::size_t i = 0; i < s.spacing_changes.size(); ++i) {
    const SpacingChange& change = s.spacing_changes[i];
    const double x = scale.x(change.position);
    svg.line({x, area.bottom}, {x, area.top}, "stroke=\"" + colour + "\" stroke-width=\"1.2\" stroke-dasharray=\"2 3\"");
    // Only the first change is named.
    if (i != 0) continue;
    const std::string name = "x + a = " + power_of_two_text(change.negative, change.power);
    // In the right half the label sits left of its line, so it stays inside the plot area.
    const bool near_right = x > (area.left + area.right) / 2;
    svg.text({near_right ? x - 4 : x + 4, area.top + 12}, near_right ? "end" : "start", name,
             "fill=\"" + colour + "\" font-size=\"12\"");
  }
}

}  // namespace fpsum::explain
