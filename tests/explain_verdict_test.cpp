// SPDX-License-Identifier: MIT
// The verdict on the dialogue's worked cases and its edges, and the rounding
// of x + a against an oracle built from __float128 exact sums.
#include <quadmath.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "decimal/binary_parts.hpp"
#include "explain/model/experiment_run.hpp"
#include "explain/model/number_argument.hpp"
#include "explain/model/rounding.hpp"
#include "explain/model/verdict.hpp"
#include "fpkernel/fp_mode.hpp"
#include "mode_scope.hpp"

namespace fpsum::explain {
namespace {

struct Case {
  Format format;
  const char* x;
  const char* a;
  bool flushing;
  Verdict verdict;
  bool a_is_ulp;
};

ExperimentResult run(Format format, const char* x_text, const char* a_text) {
  Value x, a;
  std::string error;
  EXPECT_TRUE(read_number(x_text, format, x, error)) << x_text << ": " << error;
  EXPECT_TRUE(read_number(a_text, format, a, error)) << a_text << ": " << error;
  return run_experiment(x, a);
}

TEST(Verdict, WorkedCasesAndEdges) {
  constexpr auto S = Format::Single, D = Format::Double, Q = Format::Quad;
  const Case cases[] = {
      {S, "1e8", "4", true, Verdict::TieAbsorbed, false},        // half the spacing, x even
      {S, "1e8", "3", true, Verdict::Absorbed, false},
      {S, "1e8", "5", true, Verdict::Rounded, false},
      {S, "1e8", "8", true, Verdict::Exact, false},
      {S, "1e8", "0", true, Verdict::Exact, true},
      {S, "16777216", "1", true, Verdict::TieAbsorbed, false},
      {S, "16777218", "1", true, Verdict::TieNotAbsorbed, false},  // x odd: rounds up
      {S, "16777216", "-0.5", true, Verdict::TieAbsorbed, false},  // spacing below a power of two is half
      {S, "16777216", "-0.75", true, Verdict::Rounded, false},
      {D, "1e16", "1", true, Verdict::TieAbsorbed, false},
      {D, "0.1", "0", true, Verdict::Exact, true},
      {Q, "1e34", "0", true, Verdict::Exact, true},
      {Q, "1e34", "1", true, Verdict::Exact, false},
      {Q, "1e34", "0.5", true, Verdict::TieAbsorbed, false},
      {S, "1", "1e-40", true, Verdict::Exact, true},          // subnormal a compares equal to 0: ulp(x)
      {S, "1", "1e-40", false, Verdict::Absorbed, false},     // kept with gradual underflow
      {S, "1.17549435e-38", "0", true, Verdict::AFlushed, true},  // ulp(x) is subnormal, read as 0
      {S, "1.17549435e-38", "0", false, Verdict::Exact, true},
      {S, "1e-40", "1", true, Verdict::XFlushed, false},
      {D, "1e-310", "1", true, Verdict::XFlushed, false},
      {Q, "1", "1e-4940", true, Verdict::Absorbed, false},    // quad keeps a subnormal a
      {Q, "1e-4940", "0", true, Verdict::AZero, true},        // ulp of a subnormal quad is 0
      {S, "1.5e-38", "-1.17549435e-38", true, Verdict::ResultFlushed, false},
      {S, "1.5e-38", "-1.17549435e-38", false, Verdict::Exact, false},
      {D, "1.7976931348623157e308", "1e291", true, Verdict::Absorbed, false},
      {D, "1.7976931348623157e308", "1e300", true, Verdict::Overflow, false},
      {S, "Infinity", "1", true, Verdict::NotFinite, false},
      {D, "NaN", "1", true, Verdict::NotFinite, false},
      {Q, "1", "-Inf", true, Verdict::NotFinite, false},
      {D, "5", "-5", true, Verdict::Exact, false},
      {D, "0", "3", true, Verdict::Exact, false},
      {S, "4", "1e8", true, Verdict::XTieAbsorbed, false},  // x the smaller: x is lost
      {S, "3", "1e8", true, Verdict::XAbsorbed, false},
      {S, "-3", "1e8", true, Verdict::XAbsorbed, false},
      {S, "5", "1e8", true, Verdict::Rounded, false},
      {D, "1", "1e17", true, Verdict::XAbsorbed, false},
      {S, "0x1p-1060", "Infinity", true, Verdict::NotFinite, false},
  };
  for (const Case& c : cases) {
    ModeScope mode(c.flushing);
    const ExperimentResult result = run(c.format, c.x, c.a);
    EXPECT_EQ(verdict_word(judge(result, c.flushing).verdict), verdict_word(c.verdict))
        << c.x << " + " << c.a << (c.flushing ? "" : " (no ftz)");
    EXPECT_EQ(result.a_is_ulp, c.a_is_ulp) << c.x << " + " << c.a;
  }
}

// The oracle: the exact sum in __float128 (exact for exponents this close),
// its two enclosing doubles from a conversion towards zero, and the
// distances to them.
SumPosition oracle_position(double x, double a) {
  const __float128 exact = static_cast<__float128>(x) + static_cast<__float128>(a);
  std::fesetround(FE_TOWARDZERO);
  const double lower = static_cast<double>(exact);
  std::fesetround(FE_TONEAREST);
  if (static_cast<__float128>(lower) == exact) return SumPosition::Exact;
  const double upper = std::nextafter(lower, exact > 0 ? INFINITY : -INFINITY);
  const __float128 to_lower = fabsq(exact - lower);
  const __float128 to_upper = fabsq(static_cast<__float128>(upper) - exact);
  if (to_lower == to_upper) return SumPosition::Half;
  return to_lower < to_upper ? SumPosition::BelowHalf : SumPosition::AboveHalf;
}

TEST(Rounding, PositionAgreesWithExactQuadSumsOnRandomDoubles) {
  std::mt19937_64 random(42);
  int ties = 0;
  for (int i = 0; i < 100000; ++i) {
    // Short significands make ties and exact sums common.
    const int bits = 1 + static_cast<int>(random() % 53);
    const double x = std::ldexp(static_cast<double>(random() >> (64 - bits)) + 1, static_cast<int>(random() % 120) - 60);
    const double a = std::ldexp(static_cast<double>(random() >> (64 - bits)) + 1, static_cast<int>(random() % 120) - 60) *
                     (random() % 2 ? -1.0 : 1.0);
    const Rounding rounding = rounding_of(Format::Double, decimal::binary_parts(x), decimal::binary_parts(a));
    if (std::abs(std::ilogb(x) - std::ilogb(a)) > 58) {
      const SumPosition beyond = (x < 0) == (a < 0) ? SumPosition::BelowHalf : SumPosition::AboveHalf;
      EXPECT_EQ(static_cast<int>(rounding.position), static_cast<int>(beyond));
      continue;
    }
    const SumPosition expected = oracle_position(x, a);
    ties += expected == SumPosition::Half ? 1 : 0;
    ASSERT_EQ(static_cast<int>(rounding.position), static_cast<int>(expected)) << x << " + " << a;
  }
  EXPECT_GT(ties, 100);
}

}  // namespace
}  // namespace fpsum::explain
