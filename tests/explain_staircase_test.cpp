// SPDX-License-Identifier: MIT
// The staircase as data: the steps of (x + a) - x at and between the points
// where they change, every a an exact value of the format, and the corners
// where a is absorbed, read as zero or overflows.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "decimal/binary_parts.hpp"
#include "explain/model/number_argument.hpp"
#include "explain/model/staircase.hpp"
#include "fpkernel/fp_mode.hpp"

namespace fpsum::explain {
namespace {

struct Mode {
  bool flushing = true;  // fpsum's flush-to-zero and denormals-are-zero
};

Value read(Format format, const char* text) {
  Value x;
  std::string error;
  EXPECT_TRUE(read_number(text, format, x, error)) << text << ": " << error;
  return x;
}

// The staircase of one x over its own span, in fpsum's mode or with
// gradual underflow.
Staircase staircase_of(Format format, const char* x_text, Mode mode = {}, AxisScale scale = AxisScale::Linear,
                       int range = 3) {
  fpmode::set_startup_mode();
  if (mode.flushing) fpmode::enable_flush_and_denormals_are_zero();
  const Value x = read(format, x_text);
  const auto unit = staircase_unit_power(x);
  EXPECT_TRUE(unit.has_value()) << x_text;
  auto staircase = compute_staircase({x, {scale, range, unit.value_or(0), unit.value_or(0)}});
  fpmode::set_startup_mode();
  EXPECT_TRUE(staircase.has_value()) << x_text;
  return staircase.value_or(Staircase{});
}

// a as an exact multiple of 2^top_power, checked against the sample's position.
double exact_position(const Staircase& s, const StaircaseSample& sample) {
  const decimal::BinaryParts parts = parts_of(sample.a);
  if (parts.kind == decimal::BinaryParts::Kind::Zero) return 0;
  return std::ldexp(static_cast<double>(parts.significand), parts.exponent - s.span.top_power);
}

std::string roles(const Staircase& s) {
  std::string text;
  for (const StaircaseSample& sample : s.samples) text += "PSp"[static_cast<int>(sample.role)];
  return text;
}

std::vector<double> sums(const Staircase& s) {
  std::vector<double> values;
  for (const StaircaseSample& sample : s.samples) values.push_back(sample.sum);
  return values;
}

TEST(Staircase, StepsAtOddHalvesWithTiesToEven) {
  // 16777216 = 2^24 is even: the tie at ulp/2 stays at 0, the one at 3ulp/2
  // goes up to 2 ulp; ulp = 2, so the sums in units of ulp are half these.
  const Staircase s = staircase_of(Format::Single, "16777216");
  EXPECT_EQ(s.unit_power, 1);
  ASSERT_EQ(roles(s), "PSPSPSPSPSPSPSPSPSPSPSPSP");  // 13 points at multiples of ulp/4, a span between each two
  const std::vector<double> expected = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3};
  const std::vector<double> got = sums(s);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "sample " << i;
  for (const StaircaseSample& sample : s.samples) {
    EXPECT_EQ(sample.sum_1, sample.position);
    EXPECT_EQ(sample.position, exact_position(s, sample));
  }
  EXPECT_EQ(s.samples[2].outcome, Outcome::Absorbed);  // a = ulp/4
  EXPECT_EQ(s.samples[4].outcome, Outcome::Absorbed);  // the tie at ulp/2
  EXPECT_EQ(s.samples[5].outcome, Outcome::Kept);
  EXPECT_EQ(s.samples[5].covers_from, s.samples[4].position);
  EXPECT_EQ(s.samples[5].covers_to, s.samples[6].position);
}

TEST(Staircase, BelowANegativePowerOfTwoTheStepsAreHalfAsWideAndTheChangeIsMarked) {
  const Staircase s = staircase_of(Format::Double, "-4503599627370496");  // -2^52: ulp 1, spacing 1/2 towards 0
  EXPECT_EQ(s.samples[1].sum, 0);    // (0, ulp/4)
  EXPECT_EQ(s.samples[2].sum, 0);    // a = ulp/4: a tie, kept at x (even)
  EXPECT_EQ(s.samples[3].sum, 0.5);  // (ulp/4, ulp/2)
  EXPECT_EQ(s.samples[6].sum, 1);    // a = 3ulp/4: a tie between ulp/2 and ulp, to the even one
  ASSERT_EQ(s.spacing_changes.size(), 1u);
  EXPECT_EQ(s.spacing_changes[0].position, 0);
  EXPECT_TRUE(s.spacing_changes[0].negative);
  EXPECT_EQ(s.spacing_changes[0].power, 52);
  EXPECT_EQ(s.spacing_changes[0].spacing_below, -1);
}

TEST(Staircase, ThePowerOfTwoThatXPlusAPassesIsMarkedWhereItLies) {
  const Staircase s = staircase_of(Format::Single, "16777215", {}, AxisScale::Linear, 8);  // 2^24 - 1, ulp 1
  ASSERT_EQ(s.spacing_changes.size(), 1u);
  EXPECT_EQ(s.spacing_changes[0].position, 1);
  EXPECT_EQ(s.spacing_changes[0].power, 24);
  EXPECT_EQ(s.spacing_changes[0].spacing_below, 0);
  EXPECT_TRUE(staircase_of(Format::Single, "1e8").spacing_changes.empty());
}

// At the largest finite x the sums past ulp/2 are infinite: they are marked
// as overflow and kept finite in the data, in every precision.
TEST(Staircase, AtTheLargestFiniteXTheOverflowIsMarkedNotANumber) {
  for (const auto& [precision, text] : {std::pair{Format::Single, "3.4028235e38"},
                                        std::pair{Format::Double, "1.7976931348623157e308"},
                                        std::pair{Format::Quad, "0x1.ffffffffffffffffffffffffffffp16383"}}) {
    SCOPED_TRACE(text);
    const Staircase s = staircase_of(precision, text);
    ASSERT_FALSE(s.samples.empty());
    for (const StaircaseSample& sample : s.samples) {
      EXPECT_TRUE(std::isfinite(sample.position) && std::isfinite(sample.sum) && std::isfinite(sample.sum_1));
      const Outcome expected = sample.position == 0 ? Outcome::ZeroA
                               : sample.position < 0.5 ? Outcome::Absorbed
                                                       : Outcome::Overflow;  // the tie at ulp/2 goes to the even 2^(emax+1)
      EXPECT_EQ(sample.outcome, expected) << sample.position;
    }
  }
}

// In the two lowest normal binades ulp/4 is not a value of the format: a
// takes only the multiples of the smallest subnormal, every one exactly.
TEST(Staircase, InTheLowestBinadesEveryAIsAValueOfTheFormat) {
  struct Case {
    Format format;
    const char* x;
    std::string roles;
    std::vector<Outcome> outcomes;
  };
  using O = Outcome;
  const Case cases[] = {
      {Format::Quad, "0x1p-16382", "PPPP", {O::ZeroA, O::Kept, O::Kept, O::Kept}},  // ulp = 2^-16494, every x + a exact
      {Format::Quad, "0x1p-16381", "PPPPPPP", {O::ZeroA, O::Absorbed, O::Kept, O::Kept, O::Kept, O::Kept, O::Kept}},
      {Format::Single, "0x1p-126", "PPPP", {O::ZeroA, O::Kept, O::Kept, O::Kept}},
      {Format::Double, "0x1.8p-1022", "PPPP", {O::ZeroA, O::Kept, O::Kept, O::Kept}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    const Staircase s = staircase_of(c.format, c.x, {.flushing = false});
    EXPECT_TRUE(s.between_points_empty);
    EXPECT_EQ(roles(s), c.roles);
    for (std::size_t i = 0; i < s.samples.size() && i < c.outcomes.size(); ++i) {
      EXPECT_EQ(s.samples[i].outcome, c.outcomes[i]) << i;
      EXPECT_EQ(s.samples[i].position, exact_position(s, s.samples[i]));
    }
  }
  // x + a is exact at every a of 0x1p-16382: (x + a) - x is a itself.
  const Staircase lowest = staircase_of(Format::Quad, "0x1p-16382");
  for (const StaircaseSample& sample : lowest.samples) EXPECT_EQ(sample.sum, sample.position);
}

// Under flush-to-zero, a below the smallest normal is read as 0: that is why
// the sum is 0 for a tiny x, not an absorption.
TEST(Staircase, UnderFlushToZeroATinyAIsReadAsZeroNotAbsorbed) {
  const Staircase s = staircase_of(Format::Single, "1.5e-38");
  for (const StaircaseSample& sample : s.samples) {
    EXPECT_EQ(sample.outcome, sample.position == 0 ? Outcome::ZeroA : Outcome::ReadAsZero) << sample.position;
    EXPECT_EQ(sample.sum, 0);
  }
  const Staircase gradual = staircase_of(Format::Single, "1.5e-38", {.flushing = false});
  for (const StaircaseSample& sample : gradual.samples) EXPECT_NE(sample.outcome, Outcome::ReadAsZero);
}

TEST(Staircase, ASubnormalXWithGradualUnderflowHasItsStaircase) {
  for (const auto& [precision, text] : {std::pair{Format::Single, "1e-40"}, std::pair{Format::Double, "1e-310"},
                                        std::pair{Format::Quad, "1e-4940"}}) {
    SCOPED_TRACE(text);
    const Staircase s = staircase_of(precision, text, {.flushing = false});
    EXPECT_FALSE(s.unit_is_fpsum_ulp);  // fpsum's ulp(x) is 0 here
    EXPECT_EQ(s.unit_power, s.smallest_a_power);
    EXPECT_EQ(roles(s), "PPPP");
    for (const StaircaseSample& sample : s.samples) EXPECT_EQ(sample.sum, sample.position);
  }
}

TEST(Staircase, ZeroOrFlushedXFollowsTheLineOfA) {
  for (const char* text : {"0", "1e-310"}) {  // 1e-310 is subnormal, read as 0
    SCOPED_TRACE(text);
    const Staircase s = staircase_of(Format::Double, text);
    EXPECT_TRUE(s.x_read_as_zero);
    EXPECT_TRUE(s.spacing_changes.empty());
    for (const StaircaseSample& sample : s.samples) {
      EXPECT_EQ(sample.role, SampleRole::Probe);
      EXPECT_EQ(sample.sum, sample.position);
    }
  }
}

TEST(Staircase, ALogSpanRunsFromUlpOver2ToTheKTo2ToTheKUlpInOrder) {
  const Staircase s = staircase_of(Format::Single, "1e8", {}, AxisScale::Log, 6);
  ASSERT_FALSE(s.samples.empty());
  EXPECT_EQ(s.samples.front().position, std::ldexp(1.0, -6));
  EXPECT_EQ(s.samples.back().position, std::ldexp(1.0, 6));
  for (std::size_t i = 1; i < s.samples.size(); ++i) EXPECT_LT(s.samples[i - 1].position, s.samples[i].position);
  for (const StaircaseSample& sample : s.samples) {
    EXPECT_EQ(sample.position, exact_position(s, sample));
    const bool below_half = sample.position < 0.5;
    EXPECT_EQ(sample.outcome == Outcome::Absorbed, sample.position <= 0.5) << sample.position;  // 1e8 is even: the tie stays
    if (below_half) {
      EXPECT_EQ(sample.sum, 0);
    }
    if (sample.position > 8) {
      EXPECT_NEAR(sample.sum / sample.position, 1, 1.0 / 16);
    }
  }
}

TEST(Staircase, SeveralXShareOneSpanWithStepsWhereTheyFit) {
  fpmode::set_startup_mode();
  fpmode::enable_flush_and_denormals_are_zero();
  const StaircaseSpan span{AxisScale::Linear, 3, 1, 3};  // ulp 2 (double 1e16) to ulp 8 (single 1e8)
  const auto coarse = compute_staircase({read(Format::Single, "1e8"), span});
  const auto fine = compute_staircase({read(Format::Double, "1e16"), span});
  const auto finest = compute_staircase({read(Format::Double, "1"), span});  // ulp 2^-52: probes
  fpmode::set_startup_mode();
  ASSERT_TRUE(coarse && fine && finest);
  EXPECT_EQ(coarse->samples.size(), 25u);
  EXPECT_EQ(fine->samples.size(), 97u);  // 48 quarters of its ulp, and a span inside each
  EXPECT_EQ(fine->samples.back().position, 3);
  for (const StaircaseSample& sample : finest->samples) EXPECT_EQ(sample.role, SampleRole::Probe);
  EXPECT_FALSE(compute_staircase({read(Format::Single, "1"), {AxisScale::Linear, kMostUlps + 1, 0, 0}}));
  EXPECT_FALSE(compute_staircase({read(Format::Single, "1"), {AxisScale::Log, kMostLogOctaves + 1, 0, 0}}));
}

TEST(Staircase, NoStaircaseForInfiniteOrNaNX) {
  EXPECT_FALSE(staircase_unit_power(value_of(std::numeric_limits<float>::infinity())));
  EXPECT_FALSE(compute_staircase({value_of(std::numeric_limits<double>::quiet_NaN()), {}}));
}

}  // namespace
}  // namespace fpsum::explain
