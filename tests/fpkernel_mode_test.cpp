// SPDX-License-Identifier: MIT
// The floating-point mode and the experiment's binary32/binary64 operations:
// flush-to-zero and denormals-are-zero in the dialogue's mode, gradual
// underflow in the start-up mode, and the processor's NaN rules in both.

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cstdint>
#include <limits>

#include "fpkernel/fp_mode.hpp"
#include "fpkernel/mode_arithmetic.hpp"

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace {

namespace fpmode = fpsum::fpmode;

// Tests of fpmode's two floating-point modes: the start-up mode with gradual underflow, and the
// flush-to-zero, denormals-are-zero mode, together with the binary32/binary64 add, subtract and
// zero test that run in whichever mode is current. The fixture restores the start-up mode before
// and after every test, so a failing test cannot leave flushing on for the next one. On x86-64 one
// test reads the SSE and x87 control registers directly. Expected results are bit patterns checked
// through std::bit_cast, so zero signs and NaN payloads count.
class FpMode : public ::testing::Test {
 protected:
  void SetUp() override { fpmode::set_startup_mode(); }
  void TearDown() override { fpmode::set_startup_mode(); }
};

std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }
std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }
float single(std::uint32_t b) { return std::bit_cast<float>(b); }
double binary64(std::uint64_t b) { return std::bit_cast<double>(b); }

constexpr std::uint32_t kSingleSmallestNormal = 0x00800000;
constexpr std::uint32_t kSingleSmallestSubnormal = 0x00000001;
constexpr std::uint64_t kDoubleSmallestNormal = 0x0010000000000000;

#if defined(__x86_64__)
TEST_F(FpMode, ControlRegisterSettings) {
  // FTZ and DAZ on, round toward zero, every flag raised, inexact unmasked.
  _mm_setcsr(0x8000 | 0x6000 | 0x0F80 | 0x0040 | 0x003F);
  std::fesetround(FE_UPWARD);  // both units
  fpmode::set_startup_mode();
  // 0x1F80 has only the six exception masks set: no flags, round-to-nearest, no flushing.
  EXPECT_EQ(_mm_getcsr(), 0x1F80u) << "masks set, flags clear, nearest, FTZ and DAZ off";
  EXPECT_EQ(std::fegetround(), FE_TONEAREST) << "x87 rounding field, which Binary128 follows";
  std::uint16_t x87_control = 0;
  // fnstcw stores the x87 control word; its low six bits are the exception masks.
  asm volatile("fnstcw %0" : "=m"(x87_control));
  EXPECT_EQ(x87_control & 0x3F, 0x3F) << "x87 exceptions masked";
  fpmode::enable_flush_and_denormals_are_zero();
  // Enabling adds only the two flush bits to the start-up value.
  EXPECT_EQ(_mm_getcsr(), 0x1F80u | 0x8000u | 0x0040u);
}
#endif

TEST_F(FpMode, StartUpModeKeepsSubnormals) {
  const float x = single(kSingleSmallestNormal);
  const float a = single(kSingleSmallestSubnormal);
  // With gradual underflow (x + a) - x recovers the smallest subnormal a exactly, and a result
  // below the normal range is kept as a subnormal.
  EXPECT_EQ(bits(fpmode::subtract(fpmode::add(x, a), x)), kSingleSmallestSubnormal);
  EXPECT_EQ(bits(fpmode::subtract(x, single(0x00400000) /* 2^-127 */)), 0x00400000u);
  EXPECT_FALSE(fpmode::compares_equal_to_zero(a));
  EXPECT_FALSE(fpmode::compares_equal_to_zero(binary64(1)));
  // Two smallest binary64 subnormals add exactly to pattern 2.
  EXPECT_EQ(bits(fpmode::add(binary64(1), binary64(1))), 2u);
}

TEST_F(FpMode, DialogueModeReadsAndDeliversSubnormalsAsZero) {
  fpmode::enable_flush_and_denormals_are_zero();
  const float x = single(kSingleSmallestNormal);
  const float a = single(kSingleSmallestSubnormal);
  // ulp(2^-126) = 2^-149 contributes nothing: (x + a) - x = 0.
  EXPECT_EQ(bits(fpmode::subtract(fpmode::add(x, a), x)), 0u);
  // x - x + a with a subnormal: the sum reads a as zero.
  EXPECT_EQ(bits(fpmode::add(fpmode::subtract(x, x), a)), 0u);
  // 1.5 * 2^-126 - 2^-126 = 2^-127 is flushed, keeping its sign.
  EXPECT_EQ(bits(fpmode::subtract(single(0x00C00000), x)), 0u);
  // Swapping the operands gives -2^-127, flushed to -0.
  EXPECT_EQ(bits(fpmode::subtract(x, single(0x00C00000))), 0x80000000u);
  EXPECT_EQ(bits(fpmode::subtract(binary64(kDoubleSmallestNormal | 1), binary64(kDoubleSmallestNormal))), 0u);
  // A subnormal operand is a zero of its own sign: -sub + -0 = -0.
  EXPECT_EQ(bits(fpmode::add(binary64(0x8000000000000001), binary64(0x8000000000000000))),
            0x8000000000000000u);
}

// Each row is checked in both modes: subnormals of either sign count as zero only while
// denormals-are-zero is on, and NaN, infinity and the smallest normal never do.
TEST_F(FpMode, ZeroTestFollowsTheMode) {
  struct Row {
    double value;
    bool off, on;
  };
  const Row rows[] = {
      {0.0, true, true},
      {-0.0, true, true},
      {binary64(1), false, true},
      {binary64(0x800FFFFFFFFFFFFF), false, true},
      {binary64(kDoubleSmallestNormal), false, false},
      {std::numeric_limits<double>::quiet_NaN(), false, false},
      {std::numeric_limits<double>::infinity(), false, false},
  };
  for (const Row& row : rows) {
    fpmode::set_startup_mode();
    EXPECT_EQ(fpmode::compares_equal_to_zero(row.value), row.off) << bits(row.value);
    fpmode::enable_flush_and_denormals_are_zero();
    EXPECT_EQ(fpmode::compares_equal_to_zero(row.value), row.on) << bits(row.value);
  }
  fpmode::set_startup_mode();
  EXPECT_FALSE(fpmode::compares_equal_to_zero(single(0x807FFFFF)));
  EXPECT_TRUE(fpmode::compares_equal_to_zero(-0.0f));
  fpmode::enable_flush_and_denormals_are_zero();
  EXPECT_TRUE(fpmode::compares_equal_to_zero(single(0x807FFFFF)));
  EXPECT_FALSE(fpmode::compares_equal_to_zero(single(kSingleSmallestNormal)));
  EXPECT_FALSE(fpmode::compares_equal_to_zero(std::numeric_limits<float>::quiet_NaN()));
}

// In flush mode the invalid result is the processor's default NaN pattern. With two NaNs the first
// operand is returned quieted, even though the second is already quiet, unlike the small formats'
// and Binary128's rule of keeping the quiet one.
TEST_F(FpMode, InvalidAndNaNOperands) {
  fpmode::enable_flush_and_denormals_are_zero();
  const float infinity = std::numeric_limits<float>::infinity();
  EXPECT_EQ(bits(fpmode::subtract(infinity, infinity)), 0xFFC00000u) << "default NaN";
  EXPECT_EQ(bits(fpmode::add(std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity())),
            0xFFF8000000000000u);
  EXPECT_EQ(bits(fpmode::add(single(0x7F800001), single(0x7FC00002))), 0x7FC00001u)
      << "first NaN, quieted";
  EXPECT_EQ(bits(fpmode::subtract(1.0f, single(0xFFC00003))), 0xFFC00003u) << "sign kept";
  EXPECT_EQ(bits(fpmode::add(std::numeric_limits<float>::max(), std::numeric_limits<float>::max())),
            bits(infinity));
}

}  // namespace
