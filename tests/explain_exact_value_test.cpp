// SPDX-License-Identifier: MIT
// Exact decimal and hexadecimal expansions and exact sums, against known
// expansions, glibc's %a and __float128 sums that are exact.
#include <quadmath.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "explain/model/exact_of.hpp"
#include "explain/model/format.hpp"

namespace fpsum::explain {
namespace {

// Reinterprets the 16 bytes of a __float128 as a Binary128. bit_cast requires the two sizes to
// match.
Binary128 quad_of(__float128 value) { return std::bit_cast<Binary128>(value); }

TEST(ExactValue, DecimalExpansionsOfKnownValues) {
  EXPECT_EQ(decimal_expansion(exact_of(0.1)), "0.1000000000000000055511151231257827021181583404541015625");
  EXPECT_EQ(decimal_expansion(exact_of(-0.1f)), "-0.100000001490116119384765625");
  EXPECT_EQ(decimal_expansion(exact_of(1e16)), "10000000000000000");
  EXPECT_EQ(decimal_expansion(exact_of(0.0)), "0");
  EXPECT_EQ(decimal_expansion(exact_of(-0.0)), "-0");
  EXPECT_EQ(decimal_expansion(exact_of(std::ldexp(1.0, -12))), "0.000244140625");
  // 2^-n = 5^n / 10^n has exactly n decimal places, the last of them 5. Here 323 zeros come before
  // the first significant digit.
  const std::string smallest = decimal_expansion(exact_of(std::ldexp(1.0, -1074)));
  EXPECT_EQ(smallest.size(), 2u + 1074u);  // "0." and 1074 places
  EXPECT_EQ(smallest.substr(2 + 323, 17), "49406564584124654");
  EXPECT_EQ(smallest.back(), '5');
  // The largest binary128 value has 4933 digits; the smallest subnormal 16494 places.
  EXPECT_EQ(decimal_expansion(exact_of(quad_of(FLT128_MAX))).size(), 4933u);
  // The same rule gives 2^-16494 its 16494 places.
  const std::string tiny = decimal_expansion(exact_of(quad_of(FLT128_DENORM_MIN)));
  EXPECT_EQ(tiny.size(), 2u + 16494u);
  EXPECT_EQ(tiny.back(), '5');
}

TEST(ExactValue, HexExpansionsAgreeWithPrintfForNormalDoubles) {
  // A fixed seed. Only normal doubles are compared with printf's %a, and subnormals are checked
  // separately below.
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    double value = std::bit_cast<double>(random());
    if (!std::isnormal(value)) continue;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%a", value);
    EXPECT_EQ(hex_expansion(exact_of(value)), expected);
  }
  EXPECT_EQ(hex_expansion(exact_of(0.0)), "0x0p+0");
  // Subnormals are written normalised, every bit kept.
  EXPECT_EQ(hex_expansion(exact_of(std::ldexp(3.0, -1074))), "0x1.8p-1073");
}

TEST(ExactValue, SumsOfNearbyDoublesAgreeWithExactQuadSums) {
  std::mt19937_64 random(11);
  for (int i = 0; i < 20000; ++i) {
    // Each operand is a 53-bit integer scaled by 2^-100 to 2^99, which a double holds exactly.
    const double x = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 200) - 100);
    const double a = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 200) - 100) *
                     (random() % 2 ? -1.0 : 1.0);
    // Exponents within 55 of each other: the sum needs at most 113 bits.
    if (std::abs(std::ilogb(x) - std::ilogb(a)) > 55) continue;
    // When the exponents are close, this quad sum is exact, so it is the reference for exact_sum.
    const __float128 exact = static_cast<__float128>(x) + static_cast<__float128>(a);
    EXPECT_EQ(decimal_expansion(exact_sum(exact_of(x), exact_of(a))), decimal_expansion(exact_of(quad_of(exact))))
        << x << " + " << a;
  }
}

TEST(ExactValue, SumOfTheExtremesOfBinary128KeepsEveryBit) {
  // FLT128_MAX minus the smallest subnormal spans bits from 2^16383 down to 2^-16494. The result
  // keeps its lowest bit set and stays just below FLT128_MAX.
  const ExactValue sum = exact_sum(exact_of(quad_of(FLT128_MAX)), exact_of(quad_of(-FLT128_DENORM_MIN)));
  EXPECT_EQ(leading_power(sum), 16383);
  EXPECT_TRUE(bit_at(sum.magnitude, 0));
  EXPECT_EQ(sum.exponent, -16494);
  EXPECT_EQ(compare_values(sum, exact_of(quad_of(FLT128_MAX))), -1);
}

}  // namespace
}  // namespace fpsum::explain
