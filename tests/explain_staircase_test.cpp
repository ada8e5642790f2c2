// SPDX-License-Identifier: MIT
// The steps of (x + a) - x that the picture draws, at and between the
// points where they change.
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "explain/model/number_argument.hpp"
#include "explain/staircase.hpp"
#include "fpkernel/fp_mode.hpp"

namespace fpsum::explain {
namespace {

Staircase staircase_of(Format format, const char* x_text) {
  fpmode::set_startup_mode();
  fpmode::enable_flush_and_denormals_are_zero();
  Value x;
  std::string error;
  EXPECT_TRUE(read_number(x_text, format, x, error));
  Staircase staircase;
  EXPECT_TRUE(compute_staircase(real_of(x), staircase));
  fpmode::set_startup_mode();
  return staircase;
}

TEST(Staircase, StepsAtOddHalvesWithTiesToEven) {
  // 16777216 is even: the tie at ulp/2 stays at 0, the one at 3ulp/2 goes up to 2ulp.
  const Staircase s = staircase_of(Format::Single, "16777216");
  const double at_point[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3};
  const double inside[] = {0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3};
  for (int j = 0; j <= Staircase::kSteps; ++j) EXPECT_EQ(s.at_point[j], at_point[j]) << j;
  for (int j = 0; j < Staircase::kSteps; ++j) EXPECT_EQ(s.inside[j], inside[j]) << j;
  for (int j = 0; j <= Staircase::kSteps; ++j) EXPECT_EQ(s.sum_1_at_point[j], j / 4.0);
}

TEST(Staircase, BelowANegativePowerOfTwoTheStepsAreHalfAsWide) {
  const Staircase s = staircase_of(Format::Double, "-4503599627370496");  // -2^52, ulp 1, spacing 1/2 towards 0
  EXPECT_EQ(s.inside[0], 0);
  EXPECT_EQ(s.at_point[1], 0);    // a = ulp/4: a tie, kept at x (even)
  EXPECT_EQ(s.inside[1], 0.5);
  EXPECT_EQ(s.at_point[3], 1);    // a = 3ulp/4: a tie between ulp/2 and ulp, to the even one
}

TEST(Staircase, ZeroOrFlushedXHasNoStepsOnlyTheLineOfA) {
  EXPECT_TRUE(sum_follows_a(staircase_of(Format::Single, "0")));
  EXPECT_TRUE(sum_follows_a(staircase_of(Format::Double, "1e-310")));  // subnormal, read as 0
  EXPECT_FALSE(sum_follows_a(staircase_of(Format::Single, "16777216")));
}

TEST(Staircase, NoPictureForInfiniteX) {
  RealValue x = std::numeric_limits<float>::infinity();
  Staircase staircase;
  EXPECT_FALSE(compute_staircase(x, staircase));
}

}  // namespace
}  // namespace fpsum::explain
