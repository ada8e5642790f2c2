// SPDX-License-Identifier: MIT
// Many additions in a row as the companion explains them: the classic
// cases in words, in JSON and as a picture, and the 16-bit formats'
// explanations beside them.
#include <string>

#include <gtest/gtest.h>

#include "explain/model/explanation.hpp"
#include "explain/model/number_argument.hpp"
#include "explain/model/repeat_explanation.hpp"
#include "explain/view/explanation_text.hpp"
#include "explain/view/repeat_json.hpp"
#include "explain/view/repeat_plot.hpp"
#include "explain/view/repeat_text.hpp"
#include "fpkernel/fp_mode.hpp"
#include "mode_scope.hpp"

namespace fpsum::explain {
namespace {

RepeatRequest request_of(Format format, const char* x, const char* a, std::uint64_t count) {
  RepeatRequest request;
  request.x_text = x;
  request.a_text = a;
  request.count = count;
  std::string error;
  EXPECT_TRUE(read_number(x, format, request.x, error)) << error;
  EXPECT_TRUE(read_number(a, format, request.a, error)) << error;
  return request;
}

std::string digits(const Value& value) { return decimal_expansion(exact_from_parts(parts_of(value))); }

// The float counter stuck at 2^24, 0.1 added ten million times in double,
// and bfloat16's 256 + 1, each with the words that say why.
TEST(RepeatedSum, ClassicCasesAndTheirWords) {
  const ModeScope mode(true);
  struct Case {
    Format format;
    const char* x;
    const char* a;
    std::uint64_t count;
    const char* naive;
    std::uint64_t stall;  // 0: s never stops
    const char* compensated;
    const char* words;
  };
  const Case cases[] = {
      {Format::Single, "0", "1", 100000000, "16777216", 16777217, "33554432",
       "  a tie, and the even rule keeps s, whose last significand bit is 0: a is absorbed\n"},
      {Format::Double, "0", "0.1", 10000000, "999999.999838975374586880207061767578125", 0, "1000000",
       "  every one of the 10000000 additions changed s\n"},
      {Format::BFloat16, "256", "1", 1000, "256", 1, "512",
       "  from then on every addition adds nothing: 1000 of the 1000 were lost\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    const RepeatExplanation explanation = explain_repeat(request_of(c.format, c.x, c.a, c.count));
    EXPECT_EQ(digits(explanation.naive), c.naive);
    EXPECT_EQ(explanation.stall ? explanation.stall->step : 0, c.stall);
    ASSERT_EQ(explanation.compensated_run, CompensatedRun::Complete);
    EXPECT_EQ(digits(explanation.compensated), c.compensated);
    const std::string text = repeat_text(explanation, TextOptions{.terse = true});
    EXPECT_NE(text.find(c.words), std::string::npos) << text;
    const std::string json = repeat_json(explanation);
    EXPECT_EQ(json.find('\n'), json.size() - 1);
    EXPECT_NE(json.find("\"count\":\"" + std::to_string(c.count) + "\""), std::string::npos);
  }
}

// A count of 10^18 answers at once where s stops early; the compensated
// loop says it was not run where its limit is passed and s and c still move.
TEST(RepeatedSum, HugeCountsAnswerAtOnce) {
  const ModeScope mode(true);
  const RepeatExplanation stuck = explain_repeat(request_of(Format::Single, "0", "1", 1000000000000000000ull));
  EXPECT_EQ(digits(stuck.naive), "16777216");
  EXPECT_NE(repeat_text(stuck, {}).find("the same sum compensated"), std::string::npos);
  const RepeatExplanation growing = explain_repeat(request_of(Format::Quad, "0", "0.1", 1000000000000000000ull));
  EXPECT_FALSE(growing.stall.has_value());
  EXPECT_EQ(growing.compensated_run, CompensatedRun::NotRun);
  EXPECT_NE(repeat_text(growing, {}).find("not run: it is carried out step by step, up to 20000000 additions"),
            std::string::npos);
}

// The picture holds the three sums and the stall, with finite coordinates.
TEST(RepeatedSum, PictureOfTheRunningSums) {
  const ModeScope mode(true);
  const std::string svg = repeat_plot_svg(request_of(Format::Single, "0", "1", 100000000));
  EXPECT_NE(svg.find("step 16777217: the plain sum stops growing"), std::string::npos);
  EXPECT_NE(svg.find("the compensated sum s + c"), std::string::npos);
  EXPECT_EQ(svg.find("nan"), std::string::npos);
  EXPECT_EQ(svg.find("inf"), std::string::npos);
  const std::string mixed = repeat_plot_svg(request_of(Format::Double, "1", "-0.3", 100));
  EXPECT_NE(mixed.find("the step on a log scale, the sums on a linear one"), std::string::npos);
}

// The 16-bit formats explain one addition as the others do, with the
// shortest decimal where fpsum would show its report.
TEST(SixteenBitFormats, ExplanationsShowTheShortestDecimals) {
  ExplainRequest request;
  request.x_text = "2048";
  request.a_text = "1";
  std::string error;
  ASSERT_TRUE(read_number("2048", Format::Half, request.x, error));
  ASSERT_TRUE(read_number("1", Format::Half, request.typed_a, error));
  const std::string text = explanation_text(explain(request), TextOptions{.terse = true});
  EXPECT_NE(text.find("half precision: binary16, p = 11 significand bits\n"
                      "no flush-to-zero mode exists for this format: gradual underflow\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  shortest   2048\n"), std::string::npos);
  EXPECT_NE(text.find("verdict: absorbed by a tie\n"), std::string::npos);
  EXPECT_EQ(text.find("report"), std::string::npos);
}

}  // namespace
}  // namespace fpsum::explain
