// SPDX-License-Identifier: MIT
// The figure: title and ulp(x) above, the plot area with the staircases,
// and below it one row per series and one per thing that needs words.
#include "explain/view/plot.hpp"

#include "explain/lang/translate.hpp"
#include "explain/view/precision_words.hpp"

#include <algorithm>
#include <optional>

#include "explain/model/format.hpp"
#include "explain/view/plot_axes.hpp"
#include "explain/view/plot_layers.hpp"
#include "explain/view/plot_svg.hpp"
#include "explain/view/plot_text.hpp"
#include "explain/model/report_fields.hpp"
#include "textio/free_form_fields.hpp"

namespace fpsum::explain {
namespace {

// The plot is 840 wide. The document's height is worked out from the legend rows and passed to
// svg.document at the end.
constexpr double kWidth = 840;
constexpr double kRowHeight = 22;
// With several series, each one gets its own strip of regions this tall beneath the plot, instead
// of shading the whole plot area.
constexpr double kBandHeight = 10;
// Series i is drawn in kColours[i]; a single series always takes the first colour.
const char* const kColours[kMostSeries] = {"#1f4e9c", "#c0392b", "#1e8449", "#7d3c98", "#b9770e", "#117a8b"};

// One row under the plot: a swatch (a fill, or a line of a colour) and words.
struct Row {
  // In draw_row a fill wins over a colour. A row with neither shows only its words.
  std::string fill;    // a region's fill, or empty
  std::string colour;  // a line's colour, or empty
  std::string dashes;  // the line's dash pattern
  std::string words;
};

std::string precision_name(const Staircase& s) { return std::string(precision_word(s.x.format)); }

std::string ulp_words(const Staircase& s) {
  // Shows fpsum's ulp when it stands for the steps. Otherwise it names the spacing 2^unit_power
  // that the values around a subnormal x actually have.
  if (s.unit_is_fpsum_ulp) return fill(tr("ulp(x) = {}"), plain_value(s.fpsum_ulp));
  return fill(tr("ulp(x) is 0 for this subnormal x; the values around it lie {} apart"), plain_number(1, s.unit_power));
}

// ulp(x) as fpsum's console line shows it, e.g. "ULP(x): 8.000000".
std::string console_ulp(const Staircase& s) {
  // The ulp is edited into the same free-form real field the console uses for this precision, then
  // trimmed.
  const Format format = s.x.format;
  const Field field = edit_field(s.fpsum_ulp, textio::free_form_real_field(precision_of(format)));
  return std::string(report_labels(format).ulp) + std::string(field.trimmed());
}

bool any(const std::vector<PlotSeries>& series, bool (*test)(const Staircase&)) {
  return std::any_of(series.begin(), series.end(), [test](const PlotSeries& one) { return test(one.staircase); });
}

bool has_outcome(const Staircase& s, Outcome outcome) {
  return std::any_of(s.samples.begin(), s.samples.end(), [outcome](const auto& x) { return x.outcome == outcome; });
}

const char* region_words(Outcome outcome) {
  switch (outcome) {
    case Outcome::Absorbed: return tr("absorbed: x + a rounds back to x, so (x + a) \u2212 x = 0");
    case Outcome::ReadAsZero:
      return tr("a is read as 0: a subnormal under denormals-are-zero (fpsum's mode; --no-ftz turns it off)");
    case Outcome::Overflow: return tr("x + a overflows to infinity: (x + a) \u2212 x is infinite and not drawn");
    case Outcome::ZeroA:
    case Outcome::Kept: break;
  }
  return "";
}

// The rows come in this order: one per series, the dashed grey x − x + a line, then a region row
// only for each outcome some series shows, then the general notes, and last one row per series
// with a spacing change.
std::vector<Row> rows_of(const std::vector<PlotSeries>& series) {
  std::vector<Row> rows;
  const bool several = series.size() > 1;
  for (std::size_t i = 0; i < series.size(); ++i) {
    const Staircase& s = series[i].staircase;
    const std::string name = fill(tr("{}, x = {}: {}"), precision_name(s), series[i].x_text, ulp_words(s));
    // A lone series is labelled only "(x + a) − x", since the title already names its precision
    // and x.
    rows.push_back({"", several ? kColours[i] : kColours[0], "", several ? name : "(x + a) \u2212 x"});
  }
  rows.push_back({"", "#777777", "6 4", tr("x \u2212 x + a, which is a")});
  for (Outcome outcome : {Outcome::Absorbed, Outcome::ReadAsZero, Outcome::Overflow}) {
    const bool present = std::any_of(series.begin(), series.end(),
                                     [outcome](const PlotSeries& one) { return has_outcome(one.staircase, outcome); });
    if (present) rows.push_back({region_fill(outcome), "", "", region_words(outcome)});
  }
  if (any(series, [](const Staircase& s) { return s.x_read_as_zero; })) {
    rows.push_back({"", "", "", tr("x is 0 to the arithmetic (zero, or a subnormal read as 0): (x + a) \u2212 x = a")});
  }
  if (any(series, [](const Staircase& s) { return s.between_points_empty; })) {
    rows.push_back({"", "", "", tr("\u25cf a takes only the values at the dots here: the format holds none between them")});
  }
  const auto fine = [](const Staircase& s) {
    // The note on fine steps applies only where x is not read as zero and some sample is a probe.
    return !s.x_read_as_zero && std::any_of(s.samples.begin(), s.samples.end(),
                                            [](const auto& x) { return x.role == SampleRole::Probe; });
  };
  if (any(series, fine)) {
    rows.push_back({"", "", "", tr("where the steps are too fine to draw, the line joins the results at a few values of a")});
  }
  for (std::size_t i = 0; i < series.size(); ++i) {
    const Staircase& s = series[i].staircase;
    // Only the first spacing change of a series is described, and only when the series has steps
    // to draw.
    if (s.spacing_changes.empty() || !has_steps(s)) continue;
    const SpacingChange& change = s.spacing_changes.front();
    const std::string plain = plain_number(1, change.power);
    // A plain decimal in parentheses is added only when plain_number wrote the power without '^',
    // with a minus sign for a negative change.
    const std::string value = plain.find('^') == std::string::npos ? (change.negative ? " (\u2212" : " (") + plain + ")" : "";
    rows.push_back({"", kColours[several ? i : 0], "2 3",
                    fill(tr("x + a = {}{}: the values lie {} apart between it and 0, {} apart beyond it"),
                         power_of_two_text(change.negative, change.power), value, plain_number(1, change.spacing_below),
                         plain_number(1, change.spacing_below + 1))});
  }
  return rows;
}

void draw_row(Svg& svg, const Row& row, double y) {
  const double x = 40;
  if (!row.fill.empty()) {
    svg.rect({x, y - 11}, 28, 14, "fill=\"" + row.fill + "\" stroke=\"#999999\" stroke-width=\"0.5\"");
  } else if (!row.colour.empty()) {
    svg.line({x, y - 4}, {x + 28, y - 4},
             "stroke=\"" + row.colour + "\" stroke-width=\"2.5\"" +
                 (row.dashes.empty() ? "" : " stroke-dasharray=\"" + row.dashes + "\""));
  }
  svg.text({x + 38, y}, "start", row.words);
}

std::string title_of(const std::vector<PlotSeries>& series) {
  if (series.size() > 1) return tr("(x + a) \u2212 x against a");
  return fill(tr("(x + a) \u2212 x against a, {} precision, x = {}"), precision_name(series[0].staircase),
              series[0].x_text);
}

// The ulp(x) all series share, when they do.
std::optional<int> common_ulp(const std::vector<PlotSeries>& series) {
  // Returns nullopt as soon as one series has another unit_power or a unit that is not fpsum's
  // ulp. The caller guarantees at least one series.
  const int unit = series[0].staircase.unit_power;
  for (const PlotSeries& one : series) {
    if (one.staircase.unit_power != unit || !one.staircase.unit_is_fpsum_ulp) return std::nullopt;
  }
  return unit;
}


// Starts at 0, so the height of the scale is never below zero. Both sums count, since both lines
// are drawn.
double highest_sum(const std::vector<PlotSeries>& series) {
  double highest = 0;
  for (const PlotSeries& one : series) {
    for (const StaircaseSample& sample : one.staircase.samples) highest = std::max({highest, sample.sum, sample.sum_1});
  }
  return highest;
}

}  // namespace

std::string plot_svg(const std::vector<PlotSeries>& series) {
  // No series gives an empty string, which also protects the series[0] accesses below.
  if (series.empty()) return {};
  const bool several = series.size() > 1;
  const Staircase& first = series[0].staircase;
  // A single series leaves 40 more at the top for its two subtitle lines, at 58 and 78, and the
  // whole area moves down by 40.
  const PlotArea area{130, kWidth - 50, several ? 70.0 : 110.0, several ? 400.0 : 440.0};
  // The a axis comes from the first series' span alone, so every series is drawn against it.
  const PlotScale scale(first.span, highest_sum(series), area);
  Svg svg;
  svg.text({kWidth / 2, 32}, "middle", title_of(series), "font-size=\"18\" font-weight=\"bold\"");
  if (!several) {
    svg.text({kWidth / 2, 58}, "middle", ulp_words(first), "font-size=\"15\"");
    svg.text({kWidth / 2, 78}, "middle", fill(tr("fpsum's console shows {}"), console_ulp(first)), "fill=\"#333333\"");
  }
  // The legend starts 64 below the plot. With several series the region strips come first, one
  // kBandHeight each.
  const double bands_top = area.bottom + 64;
  for (std::size_t i = 0; i < series.size(); ++i) {
    const Staircase& s = series[i].staircase;
    if (several) {
      const double top = bands_top + static_cast<double>(i) * kBandHeight;
      svg.rect({area.left - 14, top + 1}, 8, kBandHeight - 2, std::string("fill=\"") + kColours[i] + "\"");
      draw_regions(svg, scale, s, top + 1, top + kBandHeight - 1);
    } else {
      draw_regions(svg, scale, s, area.top, area.bottom);
    }
  }
  draw_axes(svg, scale, first.span.top_power, common_ulp(series));
  // The a-axis rectangle is added only on a linear scale. A log scale gets no such rectangle.
  if (!scale.is_log()) {
    // The a axis for a program that maps a point back to a: the plot area,
    // a from 0 at its left to data-a-highest * 2^data-a-power at its right.
    svg.add("<rect id=\"a-axis\" x=\"" + Svg::coordinate(area.left) + "\" y=\"" + Svg::coordinate(area.top) + "\" width=\"" +
            Svg::coordinate(area.right - area.left) + "\" height=\"" + Svg::coordinate(area.bottom - area.top) +
            "\" fill=\"none\" data-a-highest=\"" + std::to_string(first.span.range) + "\" data-a-power=\"" +
            std::to_string(first.span.top_power) + "\"/>");
  }
  // Spacing changes and the sum_1 line are drawn before the steps, which are drawn last so they
  // paint over everything else.
  for (std::size_t i = 0; i < series.size(); ++i) {
    draw_spacing_changes(svg, scale, series[i].staircase, kColours[i]);
    draw_sum_1(svg, scale, series[i].staircase);
  }
  for (std::size_t i = 0; i < series.size(); ++i) draw_steps(svg, scale, series[i].staircase, kColours[i]);
  const std::vector<Row> rows = rows_of(series);
  // Three series start the rows at 464 + 3·10 + 8 + 14 = 516; a single series starts them at 504 +
  // 14 = 518. Each row then adds 22, and the final y becomes the document's height.
  double y = bands_top + (several ? static_cast<double>(series.size()) * kBandHeight + 8 : 0) + 14;
  for (const Row& row : rows) {
    draw_row(svg, row, y);
    y += kRowHeight;
  }
  return svg.document(kWidth, y, title_of(series), region_patterns());
}

}  // namespace fpsum::explain
