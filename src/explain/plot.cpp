// SPDX-License-Identifier: MIT
// The staircase of (x + a) - x as an SVG picture: steps, ties, the line
// sum_1 = a and the absorbed region, axes in ulp(x) and in decimal.
#include "explain/plot.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "explain/lang/translate.hpp"
#include "explain/model/report_fields.hpp"
#include "explain/staircase.hpp"
#include "explain/view/precision_words.hpp"

namespace fpsum::explain {
namespace {

// The plot box in SVG user units: the horizontal axis spans a from 0 to 3 ulp(x) between kLeft and
// kRight.
constexpr double kLeft = 100, kRight = 700, kTop = 70, kBottom = 430;
constexpr double kMaxUlps = 3.25;  // the height of the plot, in ulp(x)

// A linear map with 3 ulp across 600 units: 0 goes to 100, 1.5 to 400 and 3 to 700.
double px(double ulps) { return kLeft + (kRight - kLeft) * ulps / 3.0; }
// Values are clamped to [0, kMaxUlps], so a negative sum or one beyond 3.25 ulp is drawn on the
// edge. Example: 1 ulp goes to 430 - 360/3.25, about 319.23.
double py(double ulps) {
  if (ulps > kMaxUlps) ulps = kMaxUlps;
  if (ulps < 0) ulps = 0;
  return kBottom - (kBottom - kTop) * ulps / kMaxUlps;
}

// Two decimals are enough for coordinates; snprintf cuts anything longer than 31 characters.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// A short decimal label for an axis, written by the dialogue's edit routine.
std::string decimal_label(const RealValue& value) {
  const textio::EditSpec spec{textio::EditKind::Scientific, 14, 4, 0, 1, textio::ZeroRule::Fixed};
  return std::string(edit_field(value_of(value), spec).trimmed());
}

// Collects elements in body_ in call order. SVG paints later elements over earlier ones, so the
// order of calls is the stacking order.
class Svg {
 public:
  void add(const std::string& element) { body_ += element + "\n"; }
  void line(double x1, double y1, double x2, double y2, const std::string& style) {
    add("<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) + "\" y2=\"" + number(y2) +
        "\" " + style + "/>");
  }
  void text(double x, double y, const std::string& anchor, const std::string& content, const std::string& extra = "") {
    add("<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + anchor + "\"" + extra + ">" + content +
        "</text>");
  }
  // A filled dot marks the value taken at a point, and a white ring marks the open end of a step.
  void dot(double x, double y, bool filled) {
    add("<circle cx=\"" + number(x) + "\" cy=\"" + number(y) + "\" r=\"4\" stroke=\"#1f4e9c\" stroke-width=\"1.5\" fill=\"" +
        (filled ? "#1f4e9c" : "white") + "\"/>");
  }
  std::string document(const std::string& title) const {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"760\" height=\"540\" viewBox=\"0 0 760 540\" "
           "font-family=\"sans-serif\" font-size=\"12\">\n<title>" +
           title + "</title>\n" + body_ + "</svg>\n";
  }

 private:
  std::string body_;
};

// Where the absorbed region ends, in ulp(x): the first a at which the sum is
// no longer 0 (that point itself is not absorbed when the sum there is not 0).
double absorbed_end(const Staircase& s) {
  // Step j covers a from j/4 to (j+1)/4 ulp. The value at a = 0 is not consulted. Example: with
  // inside[0] and inside[1] equal to 0 and a non-zero value at point 2, the region ends at 0.5. If
  // every value is 0, the whole width of 3 ulp is absorbed.
  for (int j = 0; j < Staircase::kSteps; ++j) {
    if (j > 0 && s.at_point[j] != 0) return j / 4.0;
    if (s.inside[j] != 0) return j / 4.0;
  }
  return 3.0;
}

void draw_axes(Svg& svg, const Staircase& s) {
  svg.line(kLeft, kBottom, kRight + 10, kBottom, "stroke=\"black\"");
  svg.line(kLeft, kBottom, kLeft, kTop - 10, "stroke=\"black\"");
  for (int half = 0; half <= 6; ++half) {
    const double x = px(half / 2.0);
    svg.line(x, kBottom, x, kBottom + 5, "stroke=\"black\"");
    // The " ulp" suffix attaches to the whole inner conditional, so only the origin is a bare 0.
    // Example: for half = 3, number(1.5) is "1.50", cut to "1.5", which gives "1.5 ulp".
    const std::string units = half == 0 ? "0" : (half % 2 == 0 ? std::to_string(half / 2) : number(half / 2.0).substr(0, 3)) + " ulp";
    svg.text(x, kBottom + 20, "middle", units);
    // point_a is indexed in quarter ulps, so half an ulp is two entries.
    svg.text(x, kBottom + 36, "middle", decimal_label(s.point_a[static_cast<std::size_t>(2 * half)]), " font-size=\"10\"");
  }
  for (int k = 0; k <= 3; ++k) {
    const double y = py(k);
    svg.line(kLeft - 5, y, kLeft, y, "stroke=\"black\"");
    svg.line(kLeft, y, kRight, y, "stroke=\"#dddddd\"");
    svg.text(kLeft - 8, y - 2, "end", k == 0 ? "0" : std::to_string(k) + " ulp");
    // A whole ulp is four quarter-ulp entries of point_a, which gives the decimal of k ulp.
    svg.text(kLeft - 8, y + 11, "end", decimal_label(s.point_a[static_cast<std::size_t>(4 * k)]), " font-size=\"10\"");
  }
  svg.text((kLeft + kRight) / 2, kBottom + 60, "middle", "a");
  // The rotation centre is (24, 250), the midpoint between kTop and kBottom, so the label turns in
  // place.
  svg.text(24, (kTop + kBottom) / 2, "middle", "(x + a) - x", " transform=\"rotate(-90 24 250)\"");
}

void draw_steps(Svg& svg, const Staircase& s) {
  const std::string sum_style = "stroke=\"#1f4e9c\" stroke-width=\"2.5\"";
  // When x reads as zero the sum is a itself, so a single line to the last point replaces the
  // steps, and the return skips the dots.
  if (sum_follows_a(s)) {  // no steps: the sum is a itself
    svg.line(px(0), py(0), px(3), py(s.at_point[Staircase::kSteps]), sum_style);
    svg.text(px(1.6), py(1.0), "start", tr("x is 0 to the arithmetic: (x + a) - x = a"));
    return;
  }
  for (int j = 0; j < Staircase::kSteps; ++j) {
    svg.line(px(j / 4.0), py(s.inside[j]), px((j + 1) / 4.0), py(s.inside[j]), sum_style);
  }
  // At a point where the steps change, its own value is a dot and the open
  // ends of the steps are rings: a tie shows which side it rounded to.
  for (int j = 1; j < Staircase::kSteps; ++j) {
    // A dot is drawn only where a neighbouring step differs or the point's own value differs from
    // its step. A ring is placed on each side whose level the point does not take. At a tie that
    // rounds down, for example, the point equals the left step, so only the right end is ringed.
    const bool changes = s.inside[j - 1] != s.inside[j] || s.at_point[j] != s.inside[j];
    if (!changes) continue;
    if (s.at_point[j] != s.inside[j - 1]) svg.dot(px(j / 4.0), py(s.inside[j - 1]), false);
    if (s.at_point[j] != s.inside[j]) svg.dot(px(j / 4.0), py(s.inside[j]), false);
    svg.dot(px(j / 4.0), py(s.at_point[j]), true);
  }
}

void draw_sum_1(Svg& svg, const Staircase& s) {
  std::string points;
  for (int j = 0; j <= Staircase::kSteps; ++j) {
    // NaN entries are skipped, and the polyline joins the points that remain.
    if (std::isnan(s.sum_1_at_point[j])) continue;
    points += number(px(j / 4.0)) + "," + number(py(s.sum_1_at_point[j])) + " ";
  }
  svg.add("<polyline points=\"" + points + "\" fill=\"none\" stroke=\"#888888\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"/>");
}

// One row under the axis label: the region, the steps, the line.
void draw_legend(Svg& svg) {
  // The legend sits at 515, inside the 540-unit height.
  const double y = kBottom + 85;
  svg.add("<rect x=\"" + number(kLeft) + "\" y=\"" + number(y - 10) + "\" width=\"18\" height=\"10\" fill=\"#fbd9b5\"/>");
  svg.text(kLeft + 26, y, "start", tr("absorbed: x + a rounds back to x"));
  svg.line(kLeft + 250, y - 4, kLeft + 268, y - 4, "stroke=\"#1f4e9c\" stroke-width=\"2.5\"");
  svg.text(kLeft + 276, y, "start", "sum = (x + a) - x");
  svg.line(kLeft + 420, y - 4, kLeft + 438, y - 4, "stroke=\"#888888\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"");
  svg.text(kLeft + 446, y, "start", "sum_1 = x - x + a");
}

}  // namespace

// The parts are drawn in stacking order: the absorbed region first, so the axes and lines lie over
// it, then the steps after sum_1, so the steps lie on top. The file is opened only after the whole
// document is built.
bool write_plot(const std::string& path, const Value& x_value, std::string& error) {
  const RealValue x = real_of(x_value);
  Staircase staircase;
  if (!compute_staircase(x, staircase)) {
    error = tr("no picture for this x: it is infinite or NaN, or ulp(x) is 0");
    return false;
  }
  const std::string x_text(report_x_field(x_value).trimmed());
  const std::string title = fill(tr("(x + a) - x in {} precision, x = {}"), precision_word(x_value.format), x_text);
  Svg svg;
  svg.add("<rect width=\"760\" height=\"540\" fill=\"white\"/>");
  svg.text(380, 32, "middle", title, " font-size=\"16\"");
  const double end = absorbed_end(staircase);
  // If end is 0 the rectangle has zero width and shows nothing.
  svg.add("<rect x=\"" + number(kLeft) + "\" y=\"" + number(kTop) + "\" width=\"" + number(px(end) - kLeft) +
          "\" height=\"" + number(kBottom - kTop) + "\" fill=\"#fbd9b5\"/>");
  draw_axes(svg, staircase);
  draw_sum_1(svg, staircase);
  draw_steps(svg, staircase);
  draw_legend(svg);
  const std::string document = svg.document(title);
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  // fclose runs even after a short write, so the file is always closed. A failed write and a
  // failed close give the same message.
  const bool written = std::fwrite(document.data(), 1, document.size(), file) == document.size();
  if (std::fclose(file) != 0 || !written) {
    error = fill(tr("{}: write error"), path);
    return false;
  }
  return true;
}

}  // namespace fpsum::explain
