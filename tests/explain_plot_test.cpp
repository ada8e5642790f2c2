// SPDX-License-Identifier: MIT
// The picture as SVG: exact plain-number labels, ulp(x) and the words for
// each corner on the figure, finite coordinates for every x, the same bytes
// on every run.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "explain/model/number_argument.hpp"
#include "explain/view/plot.hpp"
#include "explain/view/plot_text.hpp"
#include "fpkernel/fp_mode.hpp"

namespace fpsum::explain {
namespace {

// The cases mark where plain digits stop. 2^-6 is still "0.015625" but 2^-8 becomes "2^-8". 10^8
// stays plain but 2^30 does not. A zero multiple gives "0" whatever the power, and 24·2^0 and
// 3·2^3 both give "24".
TEST(PlotText, PlainNumbersWhereTheyFitPowersOfTwoWhereTheyDoNot) {
  struct Case {
    u128 multiple;
    int power;
    const char* text;
  };
  const Case cases[] = {
      {0, 5, "0"},           {24, 0, "24"},         {3, 3, "24"},          {1, -1, "0.5"},
      {3, -2, "0.75"},       {1, -6, "0.015625"},   {1, -8, "2^-8"},       {1, -149, "2^-149"},
      {3, -149, "3\u00b72^-149"}, {100000000, 0, "100000000"}, {1, 30, "2^30"}, {5, 102, "5\u00b72^102"},
  };
  for (const Case& c : cases) EXPECT_EQ(plain_number(c.multiple, c.power), c.text) << c.text;
}

// `ok` stays false, and `svg` empty, when reading, the unit or the staircase fails.
struct Drawn {
  std::string svg;
  bool ok = false;
};

// The SVG of one x in the given mode and span.
Drawn draw(Format format, const char* x_text, bool flushing, AxisScale scale = AxisScale::Linear, int range = 3) {
  // Resetting to the startup mode first makes each drawing independent of earlier tests; resetting
  // again before returning keeps a flush mode from leaking into later tests.
  fpmode::set_startup_mode();
  if (flushing) fpmode::enable_flush_and_denormals_are_zero();
  Drawn drawn;
  Value x;
  std::string error;
  if (read_number(x_text, format, x, error)) {
    // Without a unit power nothing is drawn and the result is left not ok.
    if (const auto unit = staircase_unit_power(x)) {
      if (auto staircase = compute_staircase({x, {scale, range, *unit, *unit}})) {
        // A single series, labelled with the text as typed.
        drawn.svg = plot_svg({{std::move(*staircase), x_text}});
        drawn.ok = true;
      }
    }
  }
  fpmode::set_startup_mode();
  return drawn;
}

// "-12.34": a finite decimal with two places, as every coordinate is written.
bool is_coordinate(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  const std::size_t point = text.find('.');
  // Requires at least one digit before the point and exactly two after it. "12.34" passes; ".5",
  // "12", "12.3", "1e5", "inf" and "-" fail.
  if (point == 0 || point == std::string_view::npos || text.size() != point + 3) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

// Every number in a coordinate attribute is a plain finite decimal (a
// polyline's points are pairs "x,y" separated by blanks).
void expect_finite_coordinates(const std::string& svg, const std::string& where) {
  for (const char* name : {" x=\"", " y=\"", " x1=\"", " y1=\"", " x2=\"", " y2=\"", " cx=\"", " cy=\"", " r=\"",
                           " width=\"", " height=\"", " points=\""}) {
    // The leading blank in each name keeps " x=" from matching inside "cx=" and " width=" from
    // matching inside "stroke-width=".
    for (std::size_t at = svg.find(name); at != std::string::npos; at = svg.find(name, at + 1)) {
      const std::size_t from = at + std::strlen(name);
      const std::string value = svg.substr(from, svg.find('"', from) - from);
      std::size_t start = 0;
      // Pieces are split at commas and blanks. "1.00,2.00 3.00" gives three pieces, and the loop
      // ends when `start` passes the end. An empty value or a trailing separator yields an empty
      // piece, which is_coordinate rejects.
      while (start <= value.size()) {
        const std::size_t end = std::min(value.find_first_of(", ", start), value.size());
        // The ASSERT returns from this helper at the first bad number, not from the test.
        ASSERT_TRUE(is_coordinate(std::string_view(value).substr(start, end - start))) << where << ": " << name << value;
        start = end + 1;
      }
    }
  }
}

TEST(Plot, EveryCoordinateIsFiniteForEveryKindOfX) {
  // The x values include both zeros, each format's largest finite values, smallest normals and
  // subnormals, and single's neighbours of 2^24, where the spacing doubles.
  const std::vector<std::pair<Format, std::vector<const char*>>> xs = {
      {Format::Single, {"0", "-0", "1", "-1", "1e8", "16777216", "-16777216", "16777215", "3.4028235e38",
                           "-3.4028235e38", "1.1754944e-38", "1.5e-38", "1e-40", "1.4e-45", "-1e-40", "0.1"}},
      {Format::Double, {"0", "1", "1e16", "-4503599627370496", "1.7976931348623157e308", "2.2250738585072014e-308",
                           "1e-310", "4.9e-324", "-1e-300"}},
      {Format::Quad, {"0", "1", "1e34", "0x1p-16382", "0x1p-16381", "1e-4940", "0x1.ffffffffffffffffffffffffffffp16383",
                         "-0x1p16383", "6.5e-4966"}},
  };
  const std::pair<AxisScale, int> spans[] = {
      {AxisScale::Linear, 3}, {AxisScale::Linear, 1}, {AxisScale::Linear, kMostUlps}, {AxisScale::Log, 1},
      {AxisScale::Log, kMostLogOctaves}};
  for (const auto& [precision, texts] : xs) {
    for (const char* text : texts) {
      for (bool flushing : {true, false}) {
        for (const auto& [scale, range] : spans) {
          const std::string where = std::string(text) + (flushing ? " flushing" : " gradual") + " range " +
                                    std::to_string(range) + (scale == AxisScale::Log ? " log" : "");
          // Every x is drawn in both flush settings and every span, five spans in all.
          const Drawn drawn = draw(precision, text, flushing, scale, range);
          ASSERT_TRUE(drawn.ok) << where;
          expect_finite_coordinates(drawn.svg, where);
          EXPECT_EQ(drawn.svg.find("nan"), std::string::npos) << where;
          // A second drawing with the same arguments must match byte for byte.
          EXPECT_EQ(drawn.svg, draw(precision, text, flushing, scale, range).svg) << where << ": not deterministic";
        }
      }
    }
  }
}

TEST(Plot, TheFigureSaysUlpAndWritesPlainTicks) {
  // 1e8 is exact in single and lies in [2^26, 2^27), so its ulp is 2^(26-23) = 8, three ulps are
  // 24, and the tick label stays "24" rather than exponent notation.
  const std::string svg = draw(Format::Single, "1e8", true).svg;
  EXPECT_NE(svg.find(">ulp(x) = 8<"), std::string::npos);
  EXPECT_NE(svg.find("fpsum's console shows ULP(x): 8.000000"), std::string::npos);
  EXPECT_NE(svg.find(">24<"), std::string::npos);   // 3 ulp
  EXPECT_NE(svg.find(">1.5 ulp<"), std::string::npos);
  EXPECT_EQ(svg.find("E+"), std::string::npos);
  EXPECT_NE(svg.find("absorbed: x + a rounds back to x"), std::string::npos);
  // In gradual mode 1e-40 is subnormal. Its ulp is reported as 0, but the neighbours are 2^-149
  // apart, so the 3-ulp tick reads 3·2^-149.
  const std::string tiny = draw(Format::Single, "1e-40", false).svg;
  EXPECT_NE(tiny.find("ulp(x) is 0 for this subnormal x; the values around it lie 2^-149 apart"), std::string::npos);
  EXPECT_NE(tiny.find(">3\u00b72^-149<"), std::string::npos);
}

// Each corner has its words on the figure, and no absorbed region where nothing is absorbed.
TEST(Plot, TheCornersAreNamedOnTheFigure) {
  const std::string overflow = draw(Format::Single, "3.4028235e38", true).svg;
  EXPECT_NE(overflow.find("x + a overflows to infinity"), std::string::npos);
  // 1.5e-38 is normal, but in its binade the spacing is 2^-149, so addends of a few ulps are
  // subnormal. Under denormals-are-zero they are read as 0 and nothing is absorbed.
  const std::string flushed = draw(Format::Single, "1.5e-38", true).svg;
  EXPECT_NE(flushed.find("a is read as 0: a subnormal under denormals-are-zero"), std::string::npos);
  EXPECT_EQ(flushed.find("absorbed: x + a rounds back to x"), std::string::npos);
  // Quad's smallest normal 2^-16382 has ulp 2^(-16382-112) = 2^-16494. Half of it is below the
  // smallest subnormal, so only the dotted values exist, and 1.5 ulp reads 3·2^-16495.
  const std::string lowest = draw(Format::Quad, "0x1p-16382", false).svg;
  EXPECT_EQ(lowest.find("absorbed: x + a rounds back to x"), std::string::npos);
  EXPECT_NE(lowest.find("a takes only the values at the dots here"), std::string::npos);
  EXPECT_NE(lowest.find(">2^-16494<"), std::string::npos);      // 1 ulp
  EXPECT_NE(lowest.find(">3\u00b72^-16495<"), std::string::npos);  // 1.5 ulp, not the value of 2 ulp
  // 16777215 is 2^24 - 1; with 8 ulps each side the sums cross 2^24, where the spacing goes from 1
  // to 2.
  const std::string passing = draw(Format::Single, "16777215", true, AxisScale::Linear, 8).svg;
  EXPECT_NE(passing.find("x + a = 2^24 (16777216): the values lie 1 apart between it and 0, 2 apart beyond it"),
            std::string::npos);
  const std::string zero = draw(Format::Double, "0", true).svg;
  EXPECT_NE(zero.find("x is 0 to the arithmetic"), std::string::npos);
}

TEST(Plot, SeveralSeriesAreEachLabelled) {
  fpmode::set_startup_mode();
  // Both staircases are computed under flush-to-zero, and the startup mode is restored only after
  // both exist.
  fpmode::enable_flush_and_denormals_are_zero();
  std::vector<PlotSeries> series;
  const StaircaseSpan span{AxisScale::Linear, 3, 1, 3};
  for (const auto& [precision, text] : {std::pair{Format::Single, "1e8"}, std::pair{Format::Double, "1e16"}}) {
    Value x;
    std::string error;
    ASSERT_TRUE(read_number(text, precision, x, error));
    series.push_back({*compute_staircase({x, span}), text});
  }
  fpmode::set_startup_mode();
  const std::string svg = plot_svg(series);
  // 1e16 lies in [2^53, 2^54), so double's ulp there is 2^(53-52) = 2, shown beside single's 8 for
  // 1e8.
  EXPECT_NE(svg.find("single, x = 1e8: ulp(x) = 8"), std::string::npos);
  EXPECT_NE(svg.find("double, x = 1e16: ulp(x) = 2"), std::string::npos);
  expect_finite_coordinates(svg, "two series");
}

}  // namespace
}  // namespace fpsum::explain
