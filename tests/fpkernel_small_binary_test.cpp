// SPDX-License-Identifier: MIT
// The 16-bit formats: edge tables for add, subtract, NaNs, signed zeros,
// exponent, ulp and neighbours; sums against an exact oracle on a fixed
// sample, and with FPSUM_LONG_TESTS=1 every pair of finite binary16 values
// and a large sample of bfloat16 pairs.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "fpkernel/small_binary.hpp"
#include "small_format_oracle.hpp"

namespace {

using fpsum::BFloat16;
using fpsum::Half;
namespace oracle = fpsum::testing_oracle;

// Tests for the 16-bit Half and BFloat16 formats: edge tables for add, subtract, NaN choice,
// exponent, ulp, neighbours and comparison, then differential runs against an exact oracle. Edge
// rows carry raw bit patterns and are compared as four-digit hex strings, so failures show the
// pattern. The oracle runs split an index range into chunks for oracle::ParallelRun; mismatches
// are collected through run.report and turned into test failures afterwards by expect_no_failures.
// The exhaustive binary16 run and the large bfloat16 sample run only when FPSUM_LONG_TESTS starts
// with '1'.
bool long_tests() {
  const char* long_run = std::getenv("FPSUM_LONG_TESTS");
  return long_run != nullptr && long_run[0] == '1';
}

// Eight bytes fit the four digits of any 16-bit pattern and the NUL.
std::string hex4(unsigned bits) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", bits);
  return text;
}

Half h(std::uint16_t bits) { return Half{bits}; }
BFloat16 bf(std::uint16_t bits) { return BFloat16{bits}; }

// subtract picks fpsum::subtract instead of fpsum::add for a and b.
struct SumRow {
  const char* edge;
  std::uint16_t a, b;
  bool subtract;
  std::uint16_t want;
};

template <class T>
void check_rows(std::initializer_list<SumRow> rows) {
  for (const SumRow& row : rows) {
    const T got = row.subtract ? fpsum::subtract(T{row.a}, T{row.b}) : fpsum::add(T{row.a}, T{row.b});
    EXPECT_EQ(hex4(got.bits), hex4(row.want)) << row.edge;
  }
}

// At 2048 the ulp is 2, so adding 1 is a tie, resolved to the even last bit. At the top of the
// range the ulp is 32: 65504 + 16 is an exact tie whose even neighbour is past the largest value,
// so it overflows, while 15 stays below half an ulp.
TEST(HalfSum, EdgeCases) {
  check_rows<Half>({
      {"2048 + 1 is a tie, kept even", 0x6800, 0x3C00, false, 0x6800},
      {"2050 + 1 is a tie, rounded up to even", 0x6801, 0x3C00, false, 0x6802},
      {"1 + 2^-11 is a tie to 1", 0x3C00, 0x1000, false, 0x3C00},
      {"1 + 2^-10 is exact", 0x3C00, 0x1400, false, 0x3C01},
      {"1 - 2^-11 is exact on the lower binade's grid", 0x3C00, 0x1000, true, 0x3BFF},
      {"1 - 2^-12 is a tie between that grid and 1, to 1", 0x3C00, 0x0C00, true, 0x3C00},
      {"1 - 3 * 2^-13 rounds down onto that grid", 0x3C00, 0x0E00, true, 0x3BFF},
      {"largest + largest overflows", 0x7BFF, 0x7BFF, false, 0x7C00},
      {"65504 + 16 is a tie up to infinity", 0x7BFF, 0x4C00, false, 0x7C00},
      {"65504 + 15 stays", 0x7BFF, 0x4B80, false, 0x7BFF},
      {"smallest subnormals add exactly", 0x0001, 0x0001, false, 0x0002},
      {"smallest normal minus smallest subnormal", 0x0400, 0x0001, true, 0x03FF},
      {"x - x is +0", 0x4200, 0x4200, true, 0x0000},
      {"-x + x is +0", 0xC200, 0x4200, false, 0x0000},
      {"+0 + -0 is +0", 0x0000, 0x8000, false, 0x0000},
      {"-0 + -0 is -0", 0x8000, 0x8000, false, 0x8000},
      {"-0 - +0 is -0", 0x8000, 0x0000, true, 0x8000},
      {"-0 + x is x", 0x8000, 0x3C00, false, 0x3C00},
      {"x + -0 is x, sign kept", 0xBC00, 0x8000, false, 0xBC00},
      {"-1 - 1 is -2", 0xBC00, 0x3C00, true, 0xC000},
      {"infinity + finite", 0x7C00, 0xFBFF, false, 0x7C00},
      {"finite - infinity", 0x3C00, 0x7C00, true, 0xFC00},
      {"infinity - infinity is the default NaN", 0x7C00, 0x7C00, true, 0xFE00},
      {"-infinity + infinity is the default NaN", 0xFC00, 0x7C00, false, 0xFE00},
  });
}

// bfloat16 keeps 8 significand bits, so at 256 the ulp is 2 and adding 1 ties again.
TEST(BFloat16Sum, EdgeCases) {
  check_rows<BFloat16>({
      {"256 + 1 is a tie, kept even", 0x4380, 0x3F80, false, 0x4380},
      {"257 cannot be: 258 + 1 rounds to 260", 0x4381, 0x3F80, false, 0x4382},
      {"256 + 1.5 rounds up", 0x4380, 0x3FC0, false, 0x4381},
      {"1 + 2^-8 is a tie to 1", 0x3F80, 0x3B80, false, 0x3F80},
      {"largest + largest overflows", 0x7F7F, 0x7F7F, false, 0x7F80},
      {"widest distance: largest + smallest subnormal", 0x7F7F, 0x0001, false, 0x7F7F},
      {"smallest normal minus smallest subnormal", 0x0080, 0x0001, true, 0x007F},
      {"x - x is +0", 0xC2F6, 0xC2F6, true, 0x0000},
      {"-0 + -0 is -0", 0x8000, 0x8000, false, 0x8000},
      {"infinity - infinity is the default NaN", 0xFF80, 0xFF80, true, 0xFFC0},
  });
}

// The same NaN choice as Binary128: a signalling NaN is quieted with its sign and payload kept,
// quiet beats signalling, and larger magnitude wins regardless of sign.
TEST(SmallSumNaN, FollowsTheBinary128Rule) {
  check_rows<Half>({
      {"NaN + number: quieted, sign and payload kept", 0xFD01, 0x3C00, false, 0xFF01},
      {"number - NaN: b's sign not flipped", 0x3C00, 0x7E05, true, 0x7E05},
      {"two quiet NaNs: the larger payload", 0x7E01, 0x7E02, false, 0x7E02},
      {"two quiet NaNs: the larger magnitude whatever the signs", 0xFE03, 0x7E02, false, 0xFE03},
      {"signalling and quiet: the quiet one", 0x7D00, 0x7E01, false, 0x7E01},
      {"quiet and signalling: the quiet one", 0x7E01, 0x7D00, false, 0x7E01},
      {"two signalling: the larger, quieted", 0x7C01, 0x7C02, false, 0x7E02},
      {"equal magnitudes, a positive: b", 0x7E01, 0xFE01, false, 0xFE01},
      {"equal magnitudes, a negative: a", 0xFE01, 0x7E01, false, 0xFE01},
      {"NaN + infinity", 0x7E00, 0x7C00, false, 0x7E00},
  });
  check_rows<BFloat16>({
      {"signalling NaN alone, quieted", 0x7F81, 0x3F80, false, 0x7FC1},
      {"two quiet NaNs: the larger payload", 0xFFC1, 0x7FC2, false, 0x7FC2},
  });
}

// exponent(x) is the e with 2^(e-1) <= |x| < 2^e, and ulp is 2^(e-11) for Half, rounded like any
// power of two: 1 has e = 1 and ulp 2^-10, and the largest subnormal gives 2^-25, a tie to +0.
// Zero, infinity and NaN report e = 0. Both signs give the same results.
TEST(SmallBinaryUlp, DialogueRuleWithGradualUnderflow) {
  struct Row {
    const char* edge;
    std::uint16_t x;
    std::int32_t exponent;
    std::uint16_t ulp;
  };
  const Row half_rows[] = {
      {"zero: 2^-11", 0x0000, 0, 0x1000},
      {"one: 2^-10", 0x3C00, 1, 0x1400},
      {"2048: 2", 0x6800, 12, 0x4000},
      {"largest finite: 2^5", 0x7BFF, 16, 0x5000},
      {"smallest normal: smallest subnormal", 0x0400, -13, 0x0001},
      {"largest subnormal: 2^(-14-11) is a tie to +0", 0x03FF, -14, 0x0000},
      {"smallest subnormal: +0", 0x0001, -23, 0x0000},
      {"infinity: 2^-11", 0x7C00, 0, 0x1000},
      {"NaN: 2^-11", 0x7E00, 0, 0x1000},
  };
  for (const Row& row : half_rows) {
    for (const std::uint16_t sign : {0x0000, 0x8000}) {
      EXPECT_EQ(fpsum::exponent(h(row.x | sign)), row.exponent) << row.edge;
      EXPECT_EQ(hex4(fpsum::ulp(h(row.x | sign)).bits), hex4(row.ulp)) << row.edge;
    }
  }
  const Row bfloat_rows[] = {
      {"zero: 2^-8", 0x0000, 0, 0x3B80},
      {"256: 2", 0x4380, 9, 0x4000},
      {"largest finite: 2^120", 0x7F7F, 128, 0x7B80},
      {"smallest normal: smallest subnormal", 0x0080, -125, 0x0001},
  };
  for (const Row& row : bfloat_rows) {
    EXPECT_EQ(fpsum::exponent(bf(row.x)), row.exponent) << row.edge;
    EXPECT_EQ(hex4(fpsum::ulp(bf(row.x)).bits), hex4(row.ulp)) << row.edge;
  }
  // power_of_two rounds as well: 2^-25 ties to +0, 2^16 overflows Half to infinity, and 2^-133 is
  // bfloat16's smallest subnormal.
  EXPECT_EQ(fpsum::power_of_two<Half>(-25).bits, 0x0000) << "half the smallest subnormal ties to +0";
  EXPECT_EQ(fpsum::power_of_two<Half>(16).bits, 0x7C00);
  EXPECT_EQ(fpsum::power_of_two<BFloat16>(-133).bits, 0x0001);
}

// Both zeros step up to the smallest positive subnormal and down to its negative; the negative
// smallest subnormal steps up to -0. Infinities stay put toward their own side, and a signalling
// NaN comes back quieted in both directions.
TEST(SmallBinaryNeighbours, StepThroughZeroAndInfinity) {
  struct Row {
    const char* edge;
    std::uint16_t x, up, down;
  };
  const Row rows[] = {
      {"+0", 0x0000, 0x0001, 0x8001},
      {"-0", 0x8000, 0x0001, 0x8001},
      {"smallest subnormal", 0x0001, 0x0002, 0x0000},
      {"-smallest subnormal: up to -0", 0x8001, 0x8000, 0x8002},
      {"one", 0x3C00, 0x3C01, 0x3BFF},
      {"largest finite", 0x7BFF, 0x7C00, 0x7BFE},
      {"+infinity", 0x7C00, 0x7C00, 0x7BFF},
      {"-infinity", 0xFC00, 0xFBFF, 0xFC00},
      {"signalling NaN, quieted", 0x7D00, 0x7F00, 0x7F00},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(hex4(fpsum::next_up(h(row.x)).bits), hex4(row.up)) << row.edge;
    EXPECT_EQ(hex4(fpsum::next_down(h(row.x)).bits), hex4(row.down)) << row.edge;
  }
  EXPECT_EQ(fpsum::next_up(bf(0x7F7F)).bits, 0x7F80);
}

TEST(SmallBinaryCompare, ZeroAndEquality) {
  EXPECT_TRUE(fpsum::compares_equal_to_zero(h(0x8000)));
  EXPECT_FALSE(fpsum::compares_equal_to_zero(h(0x0001))) << "a subnormal is not zero: no flush mode";
  EXPECT_FALSE(fpsum::compares_equal_to_zero(bf(0x7FC0)));
  EXPECT_EQ(fpsum::equal(h(0x0000), h(0x8000)), 1);
  EXPECT_EQ(fpsum::equal(h(0x7E00), h(0x7E00)), 0);
  EXPECT_EQ(fpsum::equal(bf(0x3F80), bf(0x3F81)), 0);
}

// --- Differential runs against the exact oracle --------------------------

// binary16 values times 2^24 are integers below 2^40, so the exact sum of
// two of them is a 64-bit integer.
std::int64_t scaled_half(std::uint32_t bits) {
  // Every finite binary16 value is an integer multiple of 2^-24, so the shift by exponent + 24 is
  // never negative for these patterns.
  const oracle::Exact exact = oracle::exact_of_pattern(bits, oracle::kBinary16);
  const auto magnitude = static_cast<std::int64_t>(exact.significand << (exact.exponent + 24));
  return exact.negative ? -magnitude : magnitude;
}

std::uint32_t half_oracle_sum(std::uint32_t a, std::uint32_t b) {
  const std::int64_t sum = scaled_half(a) + scaled_half(b);
  // An exact zero sum is -0 only when both operands are negative, as round-to-nearest requires:
  // 0x8000 + 0x8000 gives -0, but 0xC200 + 0x4200 gives +0.
  if (sum == 0) return (a & b & 0x8000) != 0 ? 0x8000 : 0;
  const auto magnitude = static_cast<std::uint64_t>(sum < 0 ? -sum : sum);
  // The scaled integer stands for magnitude * 2^-24 and is rounded once into a binary16 pattern.
  return oracle::round_to_pattern<std::uint64_t>(sum < 0, magnitude, -24, oracle::kBinary16);
}

// Finite patterns 0..0x7BFF and 0x8000..0xFBFF, numbered 0..63487.
std::uint16_t half_finite(std::uint64_t index) {
  constexpr std::uint64_t kPositive = 0x7C00;
  // Indices below 0x7C00 map to themselves; index 0x7C00 maps to -0 (0x8000), and the last index,
  // 63487, maps to 0xFBFF, skipping infinities and NaNs.
  return static_cast<std::uint16_t>(index < kPositive ? index : 0x8000 + (index - kPositive));
}
// 0x7C00 finite patterns per sign, 63488 in total.
constexpr std::uint64_t kFiniteHalves = 2 * 0x7C00;

// Mismatches go to run.report rather than an EXPECT inside the chunk; expect_no_failures replays
// them afterwards.
template <class T>
void compare_sum(oracle::ParallelRun& run, std::uint16_t a, std::uint16_t b, std::uint32_t want) {
  const T got = fpsum::add(T{a}, T{b});
  if (got.bits != want) run.report(hex4(a) + " + " + hex4(b) + " = " + hex4(got.bits) + ", want " + hex4(want));
}

void expect_no_failures(const oracle::ParallelRun& run, std::uint64_t count) {
  for (const std::string& text : run.texts()) ADD_FAILURE() << text;
  EXPECT_EQ(run.failures(), 0u) << "out of " << count;
}

TEST(HalfSumOracle, RandomPairsMatchTheExactSum) {
  constexpr std::uint64_t kPairs = 4'000'000;
  oracle::ParallelRun run;
  run.run(kPairs, [&](std::uint64_t first, std::uint64_t last) {
    // Each chunk seeds from its first index, so the sample depends only on how the range is split.
    std::mt19937_64 random(0x5EED16u + first);
    for (std::uint64_t i = first; i < last; ++i) {
      const std::uint16_t a = half_finite(random() % kFiniteHalves);
      // Half of the pairs lie within a few binades of each other.
      const std::uint16_t b = i % 2 == 0 ? half_finite(random() % kFiniteHalves)
                                         : static_cast<std::uint16_t>((a ^ (random() & 0x8FFF)) % 0x7C00 |
                                                                      (random() & 0x8000));
      compare_sum<Half>(run, a, b, half_oracle_sum(a, b));
      const Half difference = fpsum::subtract(Half{a}, Half{b});
      // a - b is checked against the exact sum of a and b with its sign bit flipped.
      const std::uint32_t want = half_oracle_sum(a, b ^ 0x8000);
      if (difference.bits != want) run.report(hex4(a) + " - " + hex4(b) + " = " + hex4(difference.bits));
    }
  });
  expect_no_failures(run, kPairs);
}

// About 4 * 10^9 pairs: a few seconds on eight cores.
TEST(HalfSumOracle, EveryPairOfFiniteValues) {
  if (!long_tests()) GTEST_SKIP() << "set FPSUM_LONG_TESTS=1";
  oracle::ParallelRun run;
  // Chunks split the outer operand, and each chunk pairs its values with every finite value.
  run.run(kFiniteHalves, [&](std::uint64_t first, std::uint64_t last) {
    for (std::uint64_t i = first; i < last; ++i) {
      const std::uint16_t a = half_finite(i);
      for (std::uint64_t j = 0; j < kFiniteHalves; ++j) {
        const std::uint16_t b = half_finite(j);
        compare_sum<Half>(run, a, b, half_oracle_sum(a, b));
      }
    }
  });
  expect_no_failures(run, kFiniteHalves * kFiniteHalves);
}

// Finite bfloat16 patterns, most of them within a few binades of each
// other (where rounding happens), the rest anywhere.
std::uint16_t bfloat_finite(std::mt19937_64& random) {
  // random() % 0x7F80 yields any finite magnitude, and the sign bit is drawn separately.
  return static_cast<std::uint16_t>((random() % 0x7F80) | (random() & 0x8000));
}

void bfloat_sample(std::uint64_t pairs, std::uint64_t seed) {
  oracle::ParallelRun run;
  run.run(pairs, [&](std::uint64_t first, std::uint64_t last) {
    std::mt19937_64 random(seed + first);
    for (std::uint64_t i = first; i < last; ++i) {
      const std::uint16_t a = bfloat_finite(random);
      std::uint16_t b = bfloat_finite(random);
      // Three pairs in four move b to within six exponent steps of a (the exponent field starts at
      // bit 7) with a random significand; % 0x7F80 keeps it finite.
      if (i % 4 != 0) {
        const int shift = static_cast<int>(random() % 12) - 6;  // binades apart
        b = static_cast<std::uint16_t>(((a & 0x7FFF) + (shift << 7) + (random() & 0x7F)) % 0x7F80 |
                                       (random() & 0x8000));
      }
      compare_sum<BFloat16>(run, a, b, oracle::exact_sum_pattern(a, b, oracle::kBFloat16));
    }
  });
  expect_no_failures(run, pairs);
}

TEST(BFloat16SumOracle, RandomPairsMatchTheExactSum) { bfloat_sample(1'000'000, 0xBF16u); }

TEST(BFloat16SumOracle, LargeSampleMatchesTheExactSum) {
  if (!long_tests()) GTEST_SKIP() << "set FPSUM_LONG_TESTS=1";
  bfloat_sample(400'000'000, 0xBF16000u);
}

#if defined(__FLT16_MANT_DIG__)
// A second, unrelated oracle where the compiler has _Float16: its sum goes
// through binary32, whose 24 bits make the double rounding harmless (24 >= 2p + 2).
TEST(HalfSumOracle, AgreesWithTheCompilersFloat16) {
  // Fixed seed; ASSERT_EQ stops at the first disagreement rather than flooding the output.
  std::mt19937_64 random(0xF16u);
  for (int i = 0; i < 200000; ++i) {
    const std::uint16_t a = half_finite(random() % kFiniteHalves);
    const std::uint16_t b = half_finite(random() % kFiniteHalves);
    const _Float16 sum = std::bit_cast<_Float16>(a) + std::bit_cast<_Float16>(b);
    ASSERT_EQ(hex4(fpsum::add(h(a), h(b)).bits), hex4(std::bit_cast<std::uint16_t>(sum)))
        << hex4(a) << " + " << hex4(b);
  }
}
#endif

}  // namespace
