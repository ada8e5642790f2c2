// SPDX-License-Identifier: MIT
// Exponent, power of two and ulp for binary32, binary64 and Binary128, with
// the dialogue's flush-to-zero / denormals-are-zero mode off and on.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <quadmath.h>

#include "fpkernel/binary128.hpp"
#include "fpkernel/fp_mode.hpp"
#include "fpkernel/ulp.hpp"

namespace {

using fpsum::Binary128;

// std::bit_cast compiles only when both types have the same size, so these two reinterpret a
// Binary128's 16 bytes as libquadmath's __float128 and back, letting ldexpq, frexpq and finiteq
// act as the oracle for the kernel's own type.
__float128 to_oracle(const Binary128& x) { return std::bit_cast<__float128>(x); }
Binary128 from_oracle(__float128 x) { return std::bit_cast<Binary128>(x); }

// Runs each test in the start-up mode and leaves that mode behind.
class ModeFixture : public ::testing::Test {
 protected:
  // Both hooks restore the start-up mode, so a test that calls enter_dialogue_mode cannot leave
  // flush-to-zero on for the next test, and a test that does not call it starts from gradual
  // underflow.
  void SetUp() override { fpsum::fpmode::set_startup_mode(); }
  void TearDown() override { fpsum::fpmode::set_startup_mode(); }
  void enter_dialogue_mode() { fpsum::fpmode::enable_flush_and_denormals_are_zero(); }
};

// One row of the ulp table: x given by its bits, and the expected exponent
// and ulp bits in each mode (only the binary64 subnormal differs).
template <class Bits>
struct UlpRow {
  // Printed with each failure, with " negative" added for the sign-flipped copy of the row.
  const char* edge;
  Bits x;
  // The rows follow ulp = 2^(exponent - p) with p = 24, 53 or 113: binary32 one has exponent 1, so
  // 2^(1-24) = 2^-23; the largest finite has 128, so 2^104; a subnormal gives 2^-150 or less,
  // which comes out as bits 0.
  std::int32_t exponent_off, exponent_on;
  Bits ulp_off, ulp_on;
};

template <class T, class Bits>
void check_ulp_table(const std::vector<UlpRow<Bits>>& rows, bool dialogue_mode) {
  for (const auto& row : rows) {
    // Each row is checked with the sign bit clear and set; the top bit is 8*sizeof(Bits)-1, so 31
    // for binary32 and 127 for the 128-bit rows, and both signs expect the same exponent and a
    // positive ulp.
    for (const Bits sign : {Bits{0}, Bits{1} << (8 * sizeof(Bits) - 1)}) {
      const T x = std::bit_cast<T>(row.x | sign);
      const auto want_exponent = dialogue_mode ? row.exponent_on : row.exponent_off;
      const Bits want_ulp = dialogue_mode ? row.ulp_on : row.ulp_off;
      EXPECT_EQ(fpsum::exponent(x), want_exponent) << row.edge << (sign ? " negative" : "");
      EXPECT_EQ(std::bit_cast<Bits>(fpsum::ulp(x)), want_ulp) << row.edge << (sign ? " negative" : "");
    }
  }
}

// 16777215 is 2^24 - 1, the last value with ulp 1; 16777216 = 2^24 moves the exponent to 25 and
// doubles the ulp. 0.75 and 0.5 share exponent 0 with zero, so they get zero's 2^-24.
const std::vector<UlpRow<std::uint32_t>> kSingleRows = {
    {"zero", 0, 0, 0, 0x33800000, 0x33800000},                           // 2^-24
    {"one", 0x3F800000, 1, 1, 0x34000000, 0x34000000},                    // 2^-23
    {"largest finite", 0x7F7FFFFF, 128, 128, 0x73800000, 0x73800000},     // 2^104
    {"smallest normal", 0x00800000, -125, -125, 0x00000001, 0x00000001},  // 2^-149
    {"smallest subnormal", 0x00000001, -148, -148, 0, 0},
    {"largest subnormal", 0x007FFFFF, -126, -126, 0, 0},
    {"infinity", 0x7F800000, 0, 0, 0x33800000, 0x33800000},
    {"NaN", 0x7FC00000, 0, 0, 0x33800000, 0x33800000},
    {"16777215", 0x4B7FFFFF, 24, 24, 0x3F800000, 0x3F800000},  // ulp 1
    {"16777216", 0x4B800000, 25, 25, 0x40000000, 0x40000000},  // ulp 2
    {"0.75", 0x3F400000, 0, 0, 0x33800000, 0x33800000},
    {"0.5", 0x3F000000, 0, 0, 0x33800000, 0x33800000},
};

// In dialogue mode the two subnormal rows take exponent 0 and therefore zero's ulp 2^-53; the
// binary32 and Binary128 rows are the same in both modes.
const std::vector<UlpRow<std::uint64_t>> kDoubleRows = {
    {"zero", 0, 0, 0, 0x3CA0000000000000, 0x3CA0000000000000},  // 2^-53
    {"one", 0x3FF0000000000000, 1, 1, 0x3CB0000000000000, 0x3CB0000000000000},
    {"largest finite", 0x7FEFFFFFFFFFFFFF, 1024, 1024, 0x7CA0000000000000, 0x7CA0000000000000},
    {"smallest normal", 0x0010000000000000, -1021, -1021, 1, 1},  // 2^-1074
    // Denormals-are-zero makes a subnormal compare equal to zero: e = 0.
    {"smallest subnormal", 1, -1073, 0, 0, 0x3CA0000000000000},
    {"largest subnormal", 0x000FFFFFFFFFFFFF, -1022, 0, 0, 0x3CA0000000000000},
    {"infinity", 0x7FF0000000000000, 0, 0, 0x3CA0000000000000, 0x3CA0000000000000},
    {"NaN", 0x7FF8000000000000, 0, 0, 0x3CA0000000000000, 0x3CA0000000000000},
};

// Joins a high and a low 64-bit word into one 128-bit pattern; quad(h) leaves the low word 0 and
// quad(h, ~0ull) fills it with ones.
constexpr unsigned __int128 quad(std::uint64_t high, std::uint64_t low = 0) {
  return (static_cast<unsigned __int128>(high) << 64) | low;
}

// Smallest normal: exponent -16381 gives 2^(-16381-113) = 2^-16494, the smallest subnormal, whose
// bits are 1.
const std::vector<UlpRow<unsigned __int128>> kQuadRows = {
    {"zero", 0, 0, 0, quad(0x3F8E000000000000), quad(0x3F8E000000000000)},  // 2^-113
    {"one", quad(0x3FFF000000000000), 1, 1, quad(0x3F8F000000000000), quad(0x3F8F000000000000)},
    {"largest finite", quad(0x7FFEFFFFFFFFFFFF, ~0ull), 16384, 16384, quad(0x7F8E000000000000),
     quad(0x7F8E000000000000)},  // 2^16271
    {"smallest normal", quad(0x0001000000000000), -16381, -16381, 1, 1},  // 2^-16494
    {"smallest subnormal", 1, -16493, -16493, 0, 0},
    {"largest subnormal", quad(0x0000FFFFFFFFFFFF, ~0ull), -16382, -16382, 0, 0},
    {"infinity", quad(0x7FFF000000000000), 0, 0, quad(0x3F8E000000000000), quad(0x3F8E000000000000)},
    {"NaN", quad(0x7FFF800000000000), 0, 0, quad(0x3F8E000000000000), quad(0x3F8E000000000000)},
};

using UlpTable = ModeFixture;

TEST_F(UlpTable, StartUpMode) {
  check_ulp_table<float>(kSingleRows, false);
  check_ulp_table<double>(kDoubleRows, false);
  check_ulp_table<Binary128>(kQuadRows, false);
}

// TearDown turns the mode back off, so entering it here affects only this test.
TEST_F(UlpTable, DialogueMode) {
  enter_dialogue_mode();
  check_ulp_table<float>(kSingleRows, true);
  check_ulp_table<double>(kDoubleRows, true);
  check_ulp_table<Binary128>(kQuadRows, true);
}

// Every power in and around each format's range against ldexp, computed
// beforehand in the start-up mode; ours runs with flush-to-zero on.
using PowerOfTwo = ModeFixture;

TEST_F(PowerOfTwo, MatchesLdexpOverTheWholeRangeWhileFlushing) {
  std::vector<float> single_want;
  std::vector<double> double_want;
  std::vector<Binary128> quad_want;
  // The expected vectors are filled before enter_dialogue_mode, so their subnormal powers come
  // from gradual underflow; the ranges run past each format's ends, e.g. binary32 2^-200 and 2^200
  // are 0 and infinity.
  for (int n = -200; n <= 200; ++n) single_want.push_back(std::ldexp(1.0f, n));
  for (int n = -1200; n <= 1100; ++n) double_want.push_back(std::ldexp(1.0, n));
  for (int n = -16700; n <= 16500; ++n) quad_want.push_back(from_oracle(ldexpq(1.0Q, n)));
  enter_dialogue_mode();
  for (int n = -200; n <= 200; ++n) {
    // Index n + 200 maps n = -200 to element 0; bits are compared rather than values because with
    // denormals-are-zero on a subnormal would compare equal to zero.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(fpsum::power_of_two<float>(n)),
              std::bit_cast<std::uint32_t>(single_want[n + 200])) << n;
  }
  for (int n = -1200; n <= 1100; ++n) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(fpsum::power_of_two<double>(n)),
              std::bit_cast<std::uint64_t>(double_want[n + 1200])) << n;
  }
  for (int n = -16700; n <= 16500; ++n) {
    EXPECT_TRUE(same_bits(fpsum::power_of_two<Binary128>(n), quad_want[n + 16700])) << n;
  }
}

TEST_F(PowerOfTwo, HalfTheSmallestSubnormalTiesToZero) {
  // 2^-150 lies exactly halfway between 0 and 2^-149; ties-to-even picks 0, whose significand is
  // even. -1075 and -16495 are the same case for binary64 and Binary128.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(fpsum::power_of_two<float>(-150)), 0u);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(fpsum::power_of_two<double>(-1075)), 0u);
  EXPECT_TRUE(same_bits(fpsum::power_of_two<Binary128>(-16495), fpsum::b128::kPositiveZero));
  // One step up gives the smallest subnormal, whose bits are 1.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(fpsum::power_of_two<float>(-149)), 1u);
  EXPECT_TRUE(same_bits(fpsum::power_of_two<Binary128>(-16494), Binary128{1, 0}));
  // 2^16384 is above the largest finite Binary128, whose exponent is 16384 in kQuadRows, so it
  // overflows to infinity.
  EXPECT_TRUE(same_bits(fpsum::power_of_two<Binary128>(16384), fpsum::b128::kPositiveInfinity));
  EXPECT_TRUE(same_bits(fpsum::power_of_two<Binary128>(0), fpsum::b128::kOne));
}

// frexp is the oracle for the exponent of finite nonzero values.
using Exponent = ModeFixture;

TEST_F(Exponent, SingleMatchesFrexpOnAPrimeStrideSweep) {
  // The counter is 64-bit so that adding 4093 past 0xFFFFFFFF ends the loop instead of wrapping;
  // the prime stride visits about 1.05 million patterns, and the cast takes back the 32-bit
  // pattern.
  for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 4093) {
    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    // frexp's exponent is unspecified for infinity and NaN and 0 for zero, so those cases keep
    // want at 0, the value the tables expect.
    int want = 0;
    if (std::isfinite(x) && x != 0) std::frexp(x, &want);
    ASSERT_EQ(fpsum::exponent(x), want) << std::hex << bits;
  }
}

TEST_F(Exponent, DoubleAndQuadMatchFrexpOnScaledValues) {
  std::uint64_t state = 0x243F6A8885A308D3ull;  // fixed seed, xorshift
  for (int i = 0; i < 200000; ++i) {
    // One xorshift step, its three shifts sequenced by the comma operator; a nonzero state never
    // maps to zero, so the sequence never sticks.
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    const double x = std::bit_cast<double>(state);
    int want = 0;
    if (std::isfinite(x) && x != 0) std::frexp(x, &want);
    ASSERT_EQ(fpsum::exponent(x), want) << std::hex << state;
    // The second word is derived from state by a multiply, so both halves of the pattern vary; the
    // fixture keeps start-up mode, so Binary128 subnormals are checked with gradual underflow.
    const Binary128 q{state * 0x9E3779B97F4A7C15ull, state};
    const __float128 oracle = to_oracle(q);
    want = 0;
    if (finiteq(oracle) && oracle != 0) frexpq(oracle, &want);
    ASSERT_EQ(fpsum::exponent(q), want) << std::hex << state;
  }
}

}  // namespace
