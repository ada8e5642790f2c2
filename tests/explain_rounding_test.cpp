// SPDX-License-Identifier: MIT
// Sums that leave x's binade, down below a power of two or up into the next
// binade, with both signs, in the three formats and both floating-point
// modes: the rounding place, the guard, round and sticky bits, the picture,
// its summary line and the verdict must tell one story, and agree with an
// independent computation from the exact operands in integers.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "explain/model/explanation.hpp"
#include "explain/model/hex_float_input.hpp"
#include "explain/view/alignment_picture.hpp"
#include "explain/view/explanation_text.hpp"
#include "explain/view/verdict_text.hpp"
#include "fpkernel/fp_mode.hpp"
#include "mode_scope.hpp"

namespace fpsum::explain {
namespace {

using i128 = __int128;

std::string hex_digits(u128 value) {
  std::string text;
  do {
    text.insert(text.begin(), "0123456789abcdef"[static_cast<int>(value & 15)]);
    value >>= 4;
  } while (value != 0);
  return text;
}

// magnitude * 2^exponent, exactly, as a value of `format`; an infinity
// beyond the largest finite value.
Value exact_value(Format format, bool negative, u128 magnitude, int exponent) {
  Value value;
  const std::string text = std::string(negative ? "-" : "") + "0x" + hex_digits(magnitude) + "p" + std::to_string(exponent);
  if (read_hex_float(text, format, value) == HexStatus::Overflow) {
    const FormatShape shape = shape_of(format);
    value = Value{format, static_cast<u128>(shape.max_biased()) << shape.fraction_bits()};
    return negative ? negative_of(value) : value;
  }
  return value;
}

int bit_length(u128 value) {
  int length = 0;
  for (; value != 0; value >>= 1) ++length;
  return length;
}

// The rounding of S * 2^unit computed here from the integers alone.
struct Expected {
  int place = 0;
  bool guard = false, round = false, sticky = false;
  SumPosition position = SumPosition::Exact;
  u128 rounded = 0;  // |x + a| rounded to nearest, ties to even, in units of 2^unit
};

Expected expect_rounding(u128 magnitude, int unit, int precision_bits, int min_quantum) {
  Expected expected;
  const int top = unit + bit_length(magnitude) - 1;
  expected.place = std::max(top - (precision_bits - 1), min_quantum);
  const int dropped = expected.place - unit;  // at least 3 in these cases
  const u128 spacing = u128{1} << dropped;
  const u128 lower = magnitude / spacing * spacing;
  const u128 rest = magnitude - lower;
  expected.guard = ((rest >> (dropped - 1)) & 1) != 0;
  expected.round = ((rest >> (dropped - 2)) & 1) != 0;
  expected.sticky = (rest & ((u128{1} << (dropped - 2)) - 1)) != 0;
  const u128 half = spacing / 2;
  if (rest == 0) expected.position = SumPosition::Exact;
  else if (rest < half) expected.position = SumPosition::BelowHalf;
  else if (rest == half) expected.position = SumPosition::Half;
  else expected.position = SumPosition::AboveHalf;
  const bool odd = ((lower / spacing) & 1) != 0;
  const bool up = rest > half || (rest == half && odd);
  expected.rounded = lower + (up ? spacing : 0);
  return expected;
}

char bit_char(bool bit) { return bit ? '1' : '0'; }

struct Binade {
  Format format;
  int top;  // x lies in [2^top, 2^(top+1))
};

TEST(RoundingPlace, SumsLeavingTheBinadeOfXTellOneStory) {
  // Binades in the middle, at the top (where x + a overflows) and at the
  // bottom: the lowest where an eighth of x's last place is a value of the
  // format (subnormal: a flushed operand there is another verdict, so only
  // gradual underflow runs it), and the lowest where it is normal.
  const Binade binades[] = {{Format::Single, 23},     {Format::Single, 0},      {Format::Single, 127},
                            {Format::Single, -123},   {Format::Single, -99},    {Format::Double, 52},
                            {Format::Double, 1023},   {Format::Double, -1019},  {Format::Double, -966},
                            {Format::Quad, 112},      {Format::Quad, 16383},    {Format::Quad, -16379},
                            {Format::Quad, 0}};
  int cases = 0, ties = 0, down = 0, up = 0;
  for (const Binade& binade : binades) {
    const FormatShape shape = shape_of(binade.format);
    const int p = shape.precision_bits;
    const int quantum = binade.top - (p - 1);
    const int unit = quantum - 3;  // a is a multiple of an eighth of x's last place
    const u128 one = u128{1} << (p - 1);
    for (const u128 significand : {one, one + 1, 2 * one - 1, 2 * one - 2}) {
      for (const bool flushing : {true, false}) {
        for (const bool x_negative : {false, true}) {
          for (const bool a_negative : {false, true}) {
            for (u128 eighths = 1; eighths <= 40; ++eighths) {
              const i128 x_units = static_cast<i128>(significand << 3) * (x_negative ? -1 : 1);
              const i128 a_units = static_cast<i128>(eighths) * (a_negative ? -1 : 1);
              const i128 sum_units = x_units + a_units;
              const u128 magnitude = static_cast<u128>(sum_units < 0 ? -sum_units : sum_units);
              if (bit_length(magnitude) == p + 3) continue;  // x + a stays in x's binade
              (bit_length(magnitude) < p + 3 ? down : up) += 1;
              ++cases;
              const std::string name = std::string(shape.name) + " x=" + (x_negative ? "-" : "") + "0x" +
                                       hex_digits(significand) + "p" + std::to_string(quantum) + " a=" +
                                       (a_negative ? "-" : "") + std::to_string(static_cast<int>(eighths)) +
                                       "/8 ulp" + (flushing ? "" : " no-ftz");
              ModeScope mode(flushing);
              ExplainRequest request;
              request.x = exact_value(binade.format, x_negative, significand, quantum);
              request.typed_a = exact_value(binade.format, a_negative, eighths, unit);
              request.flushing = flushing;
              if (flushing && can_flush(binade.format) && is_subnormal(request.typed_a)) continue;
              const Explanation explanation = explain(request);
              const ExperimentResult& result = explanation.facts.result;
              const Judgement& judgement = explanation.facts.judgement;
              const Rounding& rounding = judgement.rounding;
              const Expected expected = expect_rounding(magnitude, unit, p, shape.min_quantum());
              ties += expected.position == SumPosition::Half ? 1 : 0;

              // The model against the integers.
              ASSERT_TRUE(rounding.formed) << name;
              EXPECT_EQ(rounding.place, expected.place) << name;
              EXPECT_EQ(rounding.guard, expected.guard) << name;
              EXPECT_EQ(rounding.round, expected.round) << name;
              EXPECT_EQ(rounding.sticky, expected.sticky) << name;
              EXPECT_EQ(static_cast<int>(rounding.position), static_cast<int>(expected.position)) << name;

              // The arithmetic against the integers: the rounded sum, or a
              // subnormal result flushed to zero.
              const Value rounded = exact_value(binade.format, sum_units < 0, expected.rounded, unit);
              const bool flushed = judgement.verdict == Verdict::ResultFlushed;
              const bool overflow = !is_finite(rounded);
              if (flushed) {
                EXPECT_TRUE(flushing && can_flush(binade.format) && is_subnormal(rounded)) << name;
                EXPECT_TRUE(is_zero(result.x_plus_a)) << name;
              } else {
                EXPECT_EQ(result.x_plus_a, rounded) << name;
              }

              // The verdict from the same facts.
              Verdict verdict = Verdict::Rounded;
              const bool tie = expected.position == SumPosition::Half;
              if (flushed) verdict = Verdict::ResultFlushed;
              else if (overflow) verdict = Verdict::Overflow;
              else if (rounded == result.x) verdict = tie ? Verdict::TieAbsorbed : Verdict::Absorbed;
              else if (expected.position == SumPosition::Exact) verdict = Verdict::Exact;
              else if (tie) verdict = Verdict::TieNotAbsorbed;
              EXPECT_EQ(verdict_word(judgement.verdict), verdict_word(verdict)) << name;

              // The picture and its lines from the same facts.
              const std::vector<std::string> lines =
                  alignment_picture(binade.format, operand_seen(result.x, false), operand_seen(result.a, false), rounding);
              EXPECT_NE(lines.front().find("x + a is rounded at 2^" + std::to_string(expected.place)), std::string::npos)
                  << name << "\n" << lines.front();
              const std::string grs{bit_char(expected.guard), bit_char(expected.round), bit_char(expected.sticky)};
              bool sum_row = false;
              for (const std::string& line : lines) {
                if (line.rfind("x + a  ", 0) != 0) continue;
                sum_row = true;
                EXPECT_EQ(line.substr(line.size() - 3), grs) << name << "\n" << line;
              }
              EXPECT_TRUE(sum_row) << name;
              const std::string summary = std::string("guard ") + grs[0] + ", round " + grs[1] + ", sticky " + grs[2];
              bool summary_found = false;
              for (const std::string& line : lines) {
                if (line.rfind(summary, 0) != 0) continue;
                summary_found = true;
                EXPECT_EQ(line.find("a tie") != std::string::npos, tie) << name << "\n" << line;
                EXPECT_EQ(line.find("less than half") != std::string::npos,
                          expected.position == SumPosition::BelowHalf)
                    << name;
                EXPECT_EQ(line.find("more than half") != std::string::npos,
                          expected.position == SumPosition::AboveHalf)
                    << name;
              }
              EXPECT_TRUE(summary_found) << name;
              const std::string text = explanation_text(explanation, TextOptions{.terse = true});
              EXPECT_NE(text.find("verdict: " + std::string(verdict_words(verdict)) + "\n"), std::string::npos)
                  << name << "\n" << text;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(down, 100);
  EXPECT_GT(up, 100);
  EXPECT_GT(ties, 20);
  EXPECT_GT(cases, 500);
}

}  // namespace
}  // namespace fpsum::explain
