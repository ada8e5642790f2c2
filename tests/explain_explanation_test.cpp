// SPDX-License-Identifier: MIT
// The explanation of the dialogue's worked cases: the alignment picture, the
// verdict, the report records and the notes on flushed subnormals.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "explain/explanation.hpp"
#include "explain/number_argument.hpp"
#include "fpkernel/fp_mode.hpp"

namespace fpsum::explain {
namespace {

std::string explain(Precision precision, const std::string& x, const std::string& a, bool flushing = true,
                    bool all_digits = false) {
  fpmode::set_startup_mode();
  if (flushing) fpmode::enable_flush_and_denormals_are_zero();
  ExplainRequest request;
  request.x_text = x;
  request.a_text = a;
  request.flushing = flushing;
  request.all_digits = all_digits;
  std::string error;
  EXPECT_TRUE(read_number(x, precision, request.x, error)) << error;
  EXPECT_TRUE(read_number(a, precision, request.typed_a, error)) << error;
  const std::string text = explanation_text(request);
  fpmode::set_startup_mode();
  return text;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Explanation, TieAtHalfTheSpacingKeptByTheEvenRule) {
  const std::string text = explain(Precision::Single, "1e8", "4");
  EXPECT_NE(text.find("  report      x =  1.0000000E+08\n"), std::string::npos);
  EXPECT_NE(text.find("  report      sum =   0.000000    \n"), std::string::npos);
  EXPECT_NE(text.find("  report      (x+a:   1.0000000E+08 )\n"), std::string::npos);
  EXPECT_NE(text.find("    x  +1.01111101011110000100000|000\n"
                      "    a  +0.00000000000000000000000|100\n"
                      "                                  GRS\n"
                      "  guard 1, round 0, sticky 0: below the last place, exactly half of it\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("verdict: absorbed by a tie"), std::string::npos);
  EXPECT_NE(text.find("  lower      100000000 (last bit 0, chosen)\n"), std::string::npos);
  EXPECT_NE(text.find("  spacing    2^3 below x, 2^3 above x\n"), std::string::npos);
}

TEST(Explanation, WorkedCasesGiveTheirVerdicts) {
  struct Case {
    Precision precision;
    const char* x;
    const char* a;
    const char* verdict;
  };
  const Case cases[] = {
      {Precision::Single, "1e8", "8", "verdict: not absorbed, exact"},
      {Precision::Single, "16777216", "1", "verdict: absorbed by a tie"},
      {Precision::Single, "16777218", "1", "verdict: not absorbed, a tie rounded to even"},
      {Precision::Double, "1e16", "1", "verdict: absorbed by a tie"},
      {Precision::Double, "0.1", "0", "verdict: not absorbed, exact"},
      {Precision::Quad, "1e34", "0", "verdict: not absorbed, exact"},
      {Precision::Single, "Infinity", "1", "verdict: no rounding to explain"},
      {Precision::Double, "NaN", "0", "verdict: no rounding to explain"},
  };
  for (const Case& c : cases) {
    const std::string text = explain(c.precision, c.x, c.a);
    EXPECT_NE(text.find(c.verdict), std::string::npos) << c.x << " + " << c.a << "\n" << text;
  }
}

TEST(Explanation, TheRecordOfXPlusAHidesWhatTheExactDigitsShow) {
  // The (x+a: ...) record reads as if a had been absorbed; the digits say otherwise.
  const std::string text = explain(Precision::Double, "0.1", "0");
  EXPECT_NE(text.find("  report      (x+a:   0.100000000000000      )\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  exact      0.10000000000000001942890293094023945741355419158935546875\n"), std::string::npos);
  EXPECT_NE(text.find("  hex        0x1.999999999999bp-4\n"), std::string::npos);
}

TEST(Explanation, SubnormalAFlushedInSingleAndKeptInQuad) {
  const std::string single = explain(Precision::Single, "1", "1e-40");
  EXPECT_NE(single.find("a = 1e-40, compared equal to 0: replaced by ulp(x)"), std::string::npos) << single;
  EXPECT_NE(single.find("denormals-are-zero makes it compare equal to 0"), std::string::npos);
  EXPECT_NE(single.find("run with --no-ftz"), std::string::npos);
  const std::string gradual = explain(Precision::Single, "1", "1e-40", false);
  EXPECT_NE(gradual.find("verdict: absorbed\n"), std::string::npos) << gradual;
  EXPECT_EQ(gradual.find("replaced by ulp(x)"), std::string::npos);
  const std::string quad = explain(Precision::Quad, "1", "1e-4940");
  EXPECT_NE(quad.find("keeps subnormal values"), std::string::npos) << quad;
  EXPECT_NE(quad.find("all of a is in the sticky bit"), std::string::npos);
  const std::string flushed = explain(Precision::Single, "1.17549435e-38", "0");
  EXPECT_NE(flushed.find("verdict: a flushed to zero"), std::string::npos) << flushed;
}

TEST(Explanation, LongExpansionsAreShortenedUnlessAllDigitsAreAsked) {
  const std::string shortened = explain(Precision::Quad, "1", "1e-4940");
  EXPECT_NE(shortened.find(" digits]..."), std::string::npos);
  const std::string whole = explain(Precision::Quad, "1", "1e-4940", true, true);
  EXPECT_EQ(whole.find(" digits]..."), std::string::npos);
  EXPECT_GT(whole.size(), shortened.size() + 4000);
  // The exact sum of the extremes of binary128: over 21000 decimal digits,
  // over 8000 hexadecimal ones.
  const std::string extremes = explain(Precision::Quad, "1.1e4932", "-1e-4960");
  EXPECT_NE(extremes.find("...[21425 digits]..."), std::string::npos) << extremes;
  EXPECT_NE(extremes.find("...[8220 digits]..."), std::string::npos);
}

TEST(Explanation, SingleAndDoubleFitEightyColumns) {
  for (const auto& [precision, x, a] : {std::tuple{Precision::Single, "1e8", "4"}, std::tuple{Precision::Double, "0.1", "0"},
                                        std::tuple{Precision::Double, "1e-300", "1e-310"}}) {
    for (const std::string& line : lines_of(explain(precision, x, a))) {
      EXPECT_LE(line.size(), 80u) << line;
    }
  }
}

}  // namespace
}  // namespace fpsum::explain
