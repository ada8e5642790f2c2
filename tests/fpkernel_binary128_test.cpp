// SPDX-License-Identifier: MIT
// Table tests of the Binary128 operations at the edges that the experiment
// and the quad power of two depend on: signed zeros, ties, gradual
// underflow, overflow in each rounding direction, NaN choice and equality.

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fpkernel/binary128.hpp"
#include "fpkernel/ulp.hpp"
#include "fpkernel/wide_integer.hpp"

namespace {

using fpsum::Binary128;
namespace b128 = fpsum::b128;

// Table tests for the Binary128 add, subtract, multiply, divide and equal functions, plus the
// wide-integer long-division helpers. Operands are built from raw words or from the {lo, hi} brace
// order, which kSmallestSubnormal{1, 0} and normal_plus_ulp{1, smallest_normal.hi} rely on.
// expect_rows runs each row through its function pointer and compares bit patterns, so signed
// zeros and NaN payloads count. Tests that change the rounding direction compute every result
// first and restore FE_TONEAREST before any expectation, so later tests always start in
// round-to-nearest.
Binary128 words(std::uint32_t w3, std::uint32_t w2 = 0, std::uint32_t w1 = 0, std::uint32_t w0 = 0) {
  return Binary128::from_words(w3, w2, w1, w0);
}
Binary128 pow2(std::int32_t n) { return fpsum::power_of_two<Binary128>(n); }
// Flips only bit 63 of hi, the sign bit, with no arithmetic, so it also negates zeros, infinities
// and NaNs without rounding or quieting them.
Binary128 negated(Binary128 x) {
  x.hi ^= std::uint64_t{1} << 63;
  return x;
}

// Every lo bit set and the hi word one exponent step below infinity's, with a full significand:
// the largest finite value.
const Binary128 kLargest{~std::uint64_t{0}, 0x7FFEFFFFFFFFFFFFull};
const Binary128 kSmallestSubnormal{1, 0};
// The lo word holds the significand's last bits, so lo = 1 and lo = 2 on top of one's hi word are
// one and two ulps above 1.
const Binary128 kOnePlusUlp{1, 0x3FFF000000000000ull};  // 1 + 2^-112
const Binary128 kOnePlusTwoUlps{2, 0x3FFF000000000000ull};  // 1 + 2^-111

// Prints hi then lo as 32 hex digits; 40 bytes hold those digits and the terminating NUL.
std::string hex(const Binary128& x) {
  char text[40];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(x.hi),
                static_cast<unsigned long long>(x.lo));
  return text;
}

using Operation = Binary128 (*)(const Binary128&, const Binary128&);

// edge names the case in the failure message; a and b go to operation, and want is the exact bit
// pattern expected.
struct Row {
  const char* edge;
  Operation operation;
  Binary128 a, b, want;
};

// Uses same_bits rather than equal, because equal treats -0 and +0 as the same and never matches a
// NaN, which would hide wrong signs and wrong payloads.
void expect_rows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    const Binary128 got = row.operation(row.a, row.b);
    EXPECT_TRUE(same_bits(got, row.want)) << row.edge << ": got " << hex(got) << ", want " << hex(row.want);
  }
}

// memcpy exposes the storage order: the top byte of word(3) sits at byte 15 and its lowest byte at
// byte 12, so the most significant word is stored last.
TEST(Binary128Layout, ConstantsAreLittleEndianWords) {
  unsigned char bytes[16];
  std::memcpy(bytes, &b128::kDefaultNaN, sizeof bytes);
  EXPECT_EQ(bytes[15], 0xFF);
  EXPECT_EQ(bytes[14], 0xFF);
  EXPECT_EQ(bytes[13], 0x80);
  EXPECT_EQ(bytes[12], 0x00);
  EXPECT_EQ(b128::kDefaultNaN.word(3), 0xFFFF8000u);
  EXPECT_TRUE(b128::kDefaultNaN.is_quiet_nan());
  EXPECT_TRUE(words(0x7FFF0000, 0, 0, 1).is_signaling_nan());
  EXPECT_TRUE(kSmallestSubnormal.is_subnormal());
  EXPECT_FALSE(b128::kPositiveInfinity.is_finite());
}

// All rows run in round-to-nearest, where an exact cancellation such as x - x or -1 + 1 gives +0
// and only two negative zeros, or a zero times or over a value of opposite sign, give -0.
TEST(Binary128Arithmetic, SignedZeros) {
  using namespace fpsum;
  expect_rows({
      {"+0 + -0", add, b128::kPositiveZero, b128::kNegativeZero, b128::kPositiveZero},
      {"-0 + -0", add, b128::kNegativeZero, b128::kNegativeZero, b128::kNegativeZero},
      {"-0 - +0", subtract, b128::kNegativeZero, b128::kPositiveZero, b128::kNegativeZero},
      {"-0 - -0", subtract, b128::kNegativeZero, b128::kNegativeZero, b128::kPositiveZero},
      {"x - x", subtract, words(0x40123456, 7, 8, 9), words(0x40123456, 7, 8, 9), b128::kPositiveZero},
      {"-x - -x", subtract, words(0xC0123456, 7), words(0xC0123456, 7), b128::kPositiveZero},
      {"subnormal - itself", subtract, kSmallestSubnormal, kSmallestSubnormal, b128::kPositiveZero},
      {"-1 + 1", add, b128::kMinusOne, b128::kOne, b128::kPositiveZero},
      {"-0 * 2", multiply, b128::kNegativeZero, b128::kTwo, b128::kNegativeZero},
      {"+0 / -1", divide, b128::kPositiveZero, b128::kMinusOne, b128::kNegativeZero},
  });
}

// Binary128 follows the current rounding direction, so toward negative infinity an exact
// cancellation and +0 + -0 give -0, while upward they stay +0.
TEST(Binary128Arithmetic, ExactCancellationIsNegativeZeroOnlyRoundingDown) {
  std::fesetround(FE_DOWNWARD);
  const Binary128 x_minus_x = fpsum::subtract(b128::kOne, b128::kOne);
  const Binary128 zeros = fpsum::add(b128::kPositiveZero, b128::kNegativeZero);
  std::fesetround(FE_UPWARD);
  const Binary128 upward = fpsum::subtract(b128::kOne, b128::kOne);
  std::fesetround(FE_TONEAREST);
  EXPECT_TRUE(same_bits(x_minus_x, b128::kNegativeZero));
  EXPECT_TRUE(same_bits(zeros, b128::kNegativeZero));
  EXPECT_TRUE(same_bits(upward, b128::kPositiveZero));
}

// At 1 the ulp is 2^-112, so adding 2^-113 is an exact half-ulp tie: 1 has an even last bit and
// stays, while 1 + 2^-112 is odd and rounds up to lo = 2. Just below 1 the grid is 2^-113, so 1 -
// 2^-113 is exact, and 1 - 2^-114 ties between that odd value and even 1.
TEST(Binary128Arithmetic, AbsorptionAndTiesAtOne) {
  using namespace fpsum;
  expect_rows({
      {"1 + 2^-112 is exact", add, b128::kOne, pow2(-112), kOnePlusUlp},
      {"(1 + 2^-112) - 1", subtract, kOnePlusUlp, b128::kOne, pow2(-112)},
      {"1 + 2^-113 ties to 1", add, b128::kOne, pow2(-113), b128::kOne},
      {"(1 + 2^-112) + 2^-113 ties up to even", add, kOnePlusUlp, pow2(-113), kOnePlusTwoUlps},
      {"(1 + 2^-111) - (1 + 2^-112)", subtract, kOnePlusTwoUlps, kOnePlusUlp, pow2(-112)},
      {"1 - 2^-114 rounds back to 1", subtract, b128::kOne, pow2(-114), b128::kOne},
      {"1 - 2^-113 is exact below 1", subtract, b128::kOne, pow2(-113), words(0x3FFEFFFF, ~0u, ~0u, ~0u)},
  });
}

// 2^-16382 is the smallest normal and 2^-16494 the smallest subnormal; both share the spacing
// 2^-16494, so their sums and differences are exact. Half the smallest subnormal, 2^-16495, ties
// to even +0, 3 * 2^-16494 / 2 = 1.5 ulps ties to the even 2, and 2^-16000 * 2^-495 = 2^-16495
// ties to +0 again.
TEST(Binary128Arithmetic, GradualUnderflow) {
  using namespace fpsum;
  const Binary128 smallest_normal = pow2(-16382);
  const Binary128 normal_plus_ulp{1, smallest_normal.hi};
  expect_rows({
      {"2^-16382 + 2^-16494", add, smallest_normal, kSmallestSubnormal, normal_plus_ulp},
      {"difference is the subnormal", subtract, normal_plus_ulp, smallest_normal, kSmallestSubnormal},
      {"2^-16382 - 2^-16494 is subnormal", subtract, smallest_normal, kSmallestSubnormal,
       words(0x0000FFFF, ~0u, ~0u, ~0u)},
      {"subnormals carry into the normal range", add, words(0x00008000), words(0x00008000), smallest_normal},
      {"2^-16494 / 2 ties to +0", divide, kSmallestSubnormal, b128::kTwo, b128::kPositiveZero},
      {"3 * 2^-16494 / 2 ties to 2 * 2^-16494", divide, Binary128{3, 0}, b128::kTwo, Binary128{2, 0}},
      {"2^-8247 squared", multiply, pow2(-8247), pow2(-8247), kSmallestSubnormal},
      {"2^-16000 * 2^-495 underflows to +0", multiply, pow2(-16000), pow2(-495), b128::kPositiveZero},
  });
}

// Every operation produces twice the largest finite value in magnitude; dividing by 2^-1 doubles
// too. Round-to-nearest overflows to infinity, toward zero clamps to the largest finite value, and
// upward or downward overflow only on the side they round toward.
TEST(Binary128Arithmetic, OverflowFollowsTheRoundingDirection) {
  struct Expectation {
    int direction;
    Binary128 positive, negative;
  };
  const Expectation table[] = {
      {FE_TONEAREST, b128::kPositiveInfinity, b128::kNegativeInfinity},
      {FE_TOWARDZERO, kLargest, negated(kLargest)},
      {FE_UPWARD, b128::kPositiveInfinity, negated(kLargest)},
      {FE_DOWNWARD, kLargest, b128::kNegativeInfinity},
  };
  // Results are taken while the row's direction is set, then round-to-nearest is restored before
  // the expectations run.
  for (const Expectation& row : table) {
    std::fesetround(row.direction);
    const Binary128 sum = fpsum::add(kLargest, kLargest);
    const Binary128 difference = fpsum::subtract(negated(kLargest), kLargest);
    const Binary128 product = fpsum::multiply(kLargest, b128::kTwo);
    const Binary128 quotient = fpsum::divide(negated(kLargest), pow2(-1));
    std::fesetround(FE_TONEAREST);
    EXPECT_TRUE(same_bits(sum, row.positive)) << row.direction << ' ' << hex(sum);
    EXPECT_TRUE(same_bits(product, row.positive)) << row.direction << ' ' << hex(product);
    EXPECT_TRUE(same_bits(difference, row.negative)) << row.direction << ' ' << hex(difference);
    EXPECT_TRUE(same_bits(quotient, row.negative)) << row.direction << ' ' << hex(quotient);
  }
}

// Invalid combinations (inf - inf, inf * 0, 0 / 0, inf / inf) give kDefaultNaN, while a nonzero
// value over zero gives an infinity carrying the xor of the signs.
TEST(Binary128Arithmetic, Infinities) {
  using namespace fpsum;
  expect_rows({
      {"inf - inf", subtract, b128::kPositiveInfinity, b128::kPositiveInfinity, b128::kDefaultNaN},
      {"inf + -inf", add, b128::kPositiveInfinity, b128::kNegativeInfinity, b128::kDefaultNaN},
      {"-inf + -inf", add, b128::kNegativeInfinity, b128::kNegativeInfinity, b128::kNegativeInfinity},
      {"1 - inf", subtract, b128::kOne, b128::kPositiveInfinity, b128::kNegativeInfinity},
      {"-inf + largest", add, b128::kNegativeInfinity, kLargest, b128::kNegativeInfinity},
      {"inf * 0", multiply, b128::kPositiveInfinity, b128::kNegativeZero, b128::kDefaultNaN},
      {"0 / 0", divide, b128::kPositiveZero, b128::kNegativeZero, b128::kDefaultNaN},
      {"inf / inf", divide, b128::kNegativeInfinity, b128::kPositiveInfinity, b128::kDefaultNaN},
      {"-1 / 0", divide, b128::kMinusOne, b128::kPositiveZero, b128::kNegativeInfinity},
      {"1 / -inf", divide, b128::kOne, b128::kNegativeInfinity, b128::kNegativeZero},
      {"inf * -2", multiply, b128::kPositiveInfinity, words(0xC0000000), b128::kNegativeInfinity},
  });
}

// Quiet NaNs beat signalling ones, the larger magnitude wins when both are quiet or both
// signalling, and a signalling result is quieted. Subtract does not flip the sign of a NaN b. On
// equal magnitudes the negative operand is returned.
TEST(Binary128Arithmetic, NaNChoice) {
  using namespace fpsum;
  const Binary128 quiet1 = words(0x7FFF8000, 0, 0, 1), quiet2 = words(0x7FFF8000, 0, 0, 2);
  const Binary128 signalling1 = words(0x7FFF0000, 0, 0, 1), signalling2 = words(0x7FFF0000, 0, 0, 2);
  const Binary128 negative_quiet1 = negated(quiet1);
  expect_rows({
      {"quiet payloads 1, 2: larger wins", add, quiet1, quiet2, quiet2},
      {"quiet payloads 2, 1: larger wins", subtract, quiet2, quiet1, quiet2},
      {"signalling against quiet: quiet kept", add, signalling2, quiet1, quiet1},
      {"quiet against signalling: quiet kept", subtract, quiet1, signalling2, quiet1},
      {"two signalling: larger, quieted", add, signalling1, signalling2, quiet2},
      {"only a: quieted", add, signalling1, b128::kOne, quiet1},
      {"only b: quieted, sign kept", add, b128::kOne, negated(signalling1), negative_quiet1},
      {"subtract keeps the sign of NaN b", subtract, b128::kOne, negative_quiet1, negative_quiet1},
      {"subtract keeps positive NaN b", subtract, b128::kMinusOne, quiet1, quiet1},
      {"NaN against infinity", subtract, b128::kPositiveInfinity, quiet2, quiet2},
      {"equal magnitudes, a positive: b", add, quiet1, negative_quiet1, negative_quiet1},
      {"equal magnitudes, a negative: a", add, negative_quiet1, quiet1, negative_quiet1},
      {"sign not part of the magnitude", add, negative_quiet1, quiet2, quiet2},
      {"multiply passes a NaN", multiply, quiet1, b128::kTwo, quiet1},
      {"divide passes a NaN", divide, b128::kOne, quiet2, quiet2},
  });
}

// equal returns an int, 1 or 0; -0 equals +0, and no NaN equals itself, even with identical bits.
TEST(Binary128Equality, ComparesBitsWithZerosEqualAndNaNsUnequal) {
  struct Pair {
    const char* edge;
    Binary128 a, b;
    int want;
  };
  const Binary128 nan = words(0x7FFF8000, 0, 0, 5);
  const Pair table[] = {
      {"-0 == +0", b128::kNegativeZero, b128::kPositiveZero, 1},
      {"1 == 1", b128::kOne, b128::kOne, 1},
      {"1 != -1", b128::kOne, b128::kMinusOne, 0},
      {"subnormal != +0", kSmallestSubnormal, b128::kPositiveZero, 0},
      {"subnormal == itself", kSmallestSubnormal, kSmallestSubnormal, 1},
      {"NaN != same NaN", nan, nan, 0},
      {"default NaN != itself", b128::kDefaultNaN, b128::kDefaultNaN, 0},
      {"signalling NaN != itself", words(0x7FFF0000, 0, 0, 1), words(0x7FFF0000, 0, 0, 1), 0},
      {"inf == inf", b128::kPositiveInfinity, b128::kPositiveInfinity, 1},
      {"inf != -inf", b128::kPositiveInfinity, b128::kNegativeInfinity, 0},
      {"last bit differs", kOnePlusUlp, b128::kOne, 0},
  };
  for (const Pair& row : table) EXPECT_EQ(fpsum::equal(row.a, row.b), row.want) << row.edge;
}

// The digit of the division's long division in base 2^64: digit * v +
// remainder = u * 2^64 exactly with the remainder below v, and the estimate
// the digit or at most two more, also where the dividend's top word equals
// the divisor's (the hardware divide alone would overflow there).
TEST(Binary128LongDivision, DigitAndEstimateAtTheEdges) {
  using fpsum::wide::u128;
  using fpsum::wide::make_u128;
  // Fixed seed for reproducible runs. Each divisor v has its top bit set, and every fifth one has
  // an all-ones low word, the case where estimates are most often too large.
  std::mt19937_64 rng(71);
  for (int i = 0; i < 200000; ++i) {
    const u128 v = make_u128(rng() | (std::uint64_t{1} << 63), i % 5 == 0 ? ~std::uint64_t{0} : rng());
    u128 u;
    switch (i % 4) {
      // Case 1 makes u's top word equal v's; when v's low word is zero that u equals v and is
      // skipped below. In case 2 the subtrahend is below 2^64 while v is at least 2^127, so u
      // cannot wrap.
      case 0: u = v - 1; break;                                            // the largest remainder
      case 1: u = make_u128(fpsum::wide::high_half(v), 0); break;          // top words equal
      case 2: u = v - 1 - (rng() >> (rng() % 64)); break;                  // top words equal or near
      default: u = make_u128(rng() % fpsum::wide::high_half(v), rng());    // any
    }
    // The digit only fits 64 bits when u < v.
    if (u >= v) continue;
    // next_digit replaces its first argument with the remainder, so it gets a copy and
    // estimate_digit still sees u.
    u128 remainder = u;
    const std::uint64_t estimate = fpsum::wide::estimate_digit(u, v);
    const std::uint64_t digit = fpsum::wide::next_digit(remainder, v);
    ASSERT_LT(remainder, v);
    // digit * v + remainder == u * 2^64, compared as three words.
    const u128 low = u128{digit} * fpsum::wide::low_half(v);
    const u128 high = u128{digit} * fpsum::wide::high_half(v) + fpsum::wide::high_half(low);
    const u128 bottom = make_u128(fpsum::wide::low_half(high), fpsum::wide::low_half(low)) + remainder;
    const u128 top = fpsum::wide::high_half(high) + (bottom < remainder ? 1 : 0);
    // The lowest word must be zero and the upper two words must equal u, meaning digit * v +
    // remainder == u * 2^64.
    ASSERT_EQ(fpsum::wide::low_half(bottom), 0u);
    ASSERT_EQ(make_u128(fpsum::wide::low_half(top), fpsum::wide::high_half(bottom)), u);
    // The estimate may be too large, by at most 2, but never too small.
    ASSERT_GE(estimate, digit);
    ASSERT_LE(estimate - digit, 2u);
  }
}

}  // namespace
