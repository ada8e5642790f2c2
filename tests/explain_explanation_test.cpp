// SPDX-License-Identifier: MIT
// The explanation of the dialogue's worked cases: the alignment picture, the
// verdict, the report records, the notes on flushed subnormals, the words of
// the glossary and the corners of long numbers.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "explanation_of.hpp"

namespace fpsum::explain {
namespace {

std::string explain(Format format, const std::string& x, const std::string& a, bool flushing = true,
                    bool all_digits = false, bool terse = false) {
  return explanation_of(format, x, a, flushing, TextOptions{.all_digits = all_digits, .terse = terse});
}

TEST(Explanation, TieAtHalfTheSpacingKeptByTheEvenRule) {
  const std::string text = explain(Format::Single, "1e8", "4");
  EXPECT_NE(text.find("  report      x =  1.0000000E+08\n"), std::string::npos);
  EXPECT_NE(text.find("  report      sum =   0.000000    \n"), std::string::npos);
  EXPECT_NE(text.find("  report      (x+a:   1.0000000E+08 )\n"), std::string::npos);
  EXPECT_NE(text.find("  x + a is rounded at 2^3, the last place of x\n"
                      "  from 2^26 down to 2^3 (|), then guard, round and sticky\n"
                      "      x  +1.01111101011110000100000|000\n"
                      "      a  +0.00000000000000000000000|100\n"
                      "  x + a  +1.01111101011110000100000|100\n"
                      "                                    GRS\n"
                      "  guard 1, round 0, sticky 0: below the last place, exactly half of it: a tie\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("verdict: absorbed by a tie"), std::string::npos);
  EXPECT_NE(text.find("  lower      100000000 (last bit 0, chosen)\n"), std::string::npos);
  EXPECT_NE(text.find("  spacing    2^3 below x, 2^3 above x\n"), std::string::npos);
}

TEST(Explanation, WorkedCasesGiveTheirVerdicts) {
  struct Case {
    Format format;
    const char* x;
    const char* a;
    const char* verdict;
  };
  const Case cases[] = {
      {Format::Single, "1e8", "8", "verdict: not absorbed, exact"},
      {Format::Single, "16777216", "1", "verdict: absorbed by a tie"},
      {Format::Single, "16777218", "1", "verdict: not absorbed, a tie rounded to even"},
      {Format::Double, "1e16", "1", "verdict: absorbed by a tie"},
      {Format::Double, "0.1", "0", "verdict: not absorbed, exact"},
      {Format::Quad, "1e34", "0", "verdict: not absorbed, exact"},
      {Format::Single, "Infinity", "1", "verdict: no rounding to explain"},
      {Format::Double, "NaN", "0", "verdict: no rounding to explain"},
  };
  for (const Case& c : cases) {
    const std::string text = explain(c.format, c.x, c.a);
    EXPECT_NE(text.find(c.verdict), std::string::npos) << c.x << " + " << c.a << "\n" << text;
  }
}

// A report field too short to tell two values apart says so, and where they differ.
TEST(Explanation, TheRecordOfXPlusAHidesWhatTheExactDigitsShow) {
  // The (x+a: ...) record reads as if a had been absorbed; the digits say otherwise.
  const std::string text = explain(Format::Double, "0.1", "0");
  EXPECT_NE(text.find("  report      (x+a:   0.100000000000000      )\n"
                      "             the field keeps 15 significant digits; x + a and x first\n"
                      "             differ in the 17th: the report shows two different values alike\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  exact      0.10000000000000001942890293094023945741355419158935546875\n"), std::string::npos);
  EXPECT_NE(text.find("  hex        0x1.999999999999bp-4\n"), std::string::npos);
}

TEST(Explanation, FieldsThatShowSumAndAAlikeSaySo) {
  const std::string text = explain(Format::Single, "1", "0.1");
  EXPECT_NE(text.find("  report      sum =  0.1000000    \n"
                      "             the field keeps 7 significant digits; sum and a first\n"
                      "             differ in the 8th: the report shows two different values alike\n"),
            std::string::npos)
      << text;
  for (const auto& [format, x, a] : {std::tuple{Format::Single, "1e8", "8"}, std::tuple{Format::Single, "1e8", "4"}}) {
    EXPECT_EQ(explain(format, x, a).find("the report shows two different values alike"), std::string::npos) << x;
  }
}

// When x is the small operand, it is x that is lost, and the sums say what
// they show.
TEST(Explanation, XAbsorbedIntoALargerA) {
  const std::string text = explain(Format::Single, "4", "1e8");
  EXPECT_NE(text.find("verdict: x absorbed into a by a tie\n"
                      "  |x| < |a|: here x is the smaller operand, and it is x that is lost\n"
                      "  x is 0.5 times the spacing 2^3 at a: exactly half of it\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  x + a is rounded at 2^3, the last place of a\n"), std::string::npos);
  EXPECT_NE(text.find("  sum = (x + a) - x rounds a second time, here back to a:\n"), std::string::npos);
  EXPECT_NE(explain(Format::Single, "3", "1e8").find("verdict: x absorbed into a\n"), std::string::npos);
}

TEST(Explanation, SubnormalAFlushedInSingleAndKeptInQuad) {
  const std::string single = explain(Format::Single, "1", "1e-40");
  EXPECT_NE(single.find("a = 1e-40, compared equal to 0: replaced by ulp(x)"), std::string::npos) << single;
  EXPECT_NE(single.find("denormals-are-zero makes it compare equal to 0"), std::string::npos);
  EXPECT_NE(single.find("run with --no-ftz"), std::string::npos);
  const std::string gradual = explain(Format::Single, "1", "1e-40", false);
  EXPECT_NE(gradual.find("verdict: absorbed\n"), std::string::npos) << gradual;
  EXPECT_EQ(gradual.find("replaced by ulp(x)"), std::string::npos);
  const std::string quad = explain(Format::Quad, "1", "1e-4940");
  EXPECT_NE(quad.find("keeps subnormal values"), std::string::npos) << quad;
  EXPECT_NE(quad.find("all of a is in the sticky bit"), std::string::npos);
  const std::string flushed = explain(Format::Single, "1.17549435e-38", "0");
  EXPECT_NE(flushed.find("verdict: a flushed to zero"), std::string::npos) << flushed;
}

TEST(Explanation, LongExpansionsAreShortenedUnlessAllDigitsAreAsked) {
  const std::string shortened = explain(Format::Quad, "1", "1e-4940");
  EXPECT_NE(shortened.find(" digits]..."), std::string::npos);
  const std::string whole = explain(Format::Quad, "1", "1e-4940", true, true);
  EXPECT_EQ(whole.find(" digits]..."), std::string::npos);
  EXPECT_GT(whole.size(), shortened.size() + 4000);
  // The exact sum of the extremes of binary128: over 21000 decimal digits,
  // over 8000 hexadecimal ones.
  const std::string extremes = explain(Format::Quad, "1.1e4932", "-1e-4960");
  EXPECT_NE(extremes.find("...[21425 digits]..."), std::string::npos) << extremes;
  EXPECT_NE(extremes.find("...[8220 digits]..."), std::string::npos);
}

// A number's digit count is the count of its digits alone: not of the
// words before it nor of the note after it, which is never cut.
TEST(Explanation, ShortenedNumbersCountTheirDigitsAlone) {
  const std::string zero = explain(Format::Double, "0", "0");
  EXPECT_NE(zero.find("  half above 2^-1023 = 0.0000000000000000000000000000...[1024 digits]...54623\n"),
            std::string::npos)
      << zero;
  const std::string tie = explain(Format::Double, "0x1.0000000000001p-900", "0x1p-953");
  EXPECT_NE(tie.find("[952 digits]...678708\n             07647705078125 (last bit 0, chosen)\n"), std::string::npos)
      << tie;
  EXPECT_NE(explain(Format::Double, "-0", "1").find("  exact      -0\n"), std::string::npos);
}

// Each word of the trade is told once, where it is first used; --terse
// leaves the lines out. Around 0, ulp(x) and the spacing differ, and the
// text says why; under flush-to-zero the neighbours of 0 are the smallest
// normal values.
TEST(Explanation, WordsAreToldOnceAndUlpAtZeroIsExplained) {
  const std::string text = explain(Format::Single, "0", "0");
  EXPECT_EQ(text.find("  * guard bit:"), text.rfind("  * guard bit:"));
  EXPECT_NE(text.find("  * subnormal: a value below the smallest normal one"), std::string::npos) << text;
  EXPECT_NE(text.find("  ulp(x)     2^-24, on fpsum's console: ULP(x):   5.9604645E-08\n"
                      "             fpsum's ulp(x) = 2^(exponent(x) - p) takes exponent(0) = 0,\n"
                      "             so ulp(0) = 2^-24: fpsum's rule, not the spacing at 0\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  spacing    2^-126 below x, 2^-126 above x\n"), std::string::npos);
  EXPECT_NE(explain(Format::Single, "0", "0", false).find("  spacing    2^-149 below x, 2^-149 above x\n"),
            std::string::npos);
  EXPECT_EQ(explain(Format::Single, "1e8", "4", true, false, true).find("  * "), std::string::npos);
}

// The notes name a flushed x even where the other operand is infinite.
TEST(Explanation, FlushedXIsNamedBesideAnInfiniteA) {
  const std::string text = explain(Format::Double, "0x1p-1060", "inf");
  EXPECT_NE(text.find("subnormal values\n  x is subnormal: denormals-are-zero reads it as 0 in the sums\n"),
            std::string::npos)
      << text;
}

TEST(Explanation, SingleAndDoubleFitEightyColumns) {
  for (const auto& [format, x, a] :
       {std::tuple{Format::Single, "1e8", "4"}, std::tuple{Format::Double, "0.1", "0"},
        std::tuple{Format::Double, "1e-300", "1e-310"}, std::tuple{Format::Single, "16777216", "-0.5"},
        std::tuple{Format::Single, "4", "1e8"}, std::tuple{Format::Double, "0", "0"}}) {
    for (const std::string& line : lines_of(explain(format, x, a))) {
      EXPECT_LE(line.size(), 80u) << line;
    }
  }
}

}  // namespace
}  // namespace fpsum::explain
