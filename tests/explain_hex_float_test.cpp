// SPDX-License-Identifier: MIT
// C hexadecimal floats read by the companion, against glibc strtof/strtod
// and libquadmath strtoflt128 on edge and random inputs.
#include <quadmath.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "explain/format_shape.hpp"
#include "explain/hex_float_input.hpp"

namespace fpsum::explain {
namespace {

u128 oracle_bits(const std::string& text, Precision precision) {
  switch (precision) {
    case Precision::Single: return std::bit_cast<std::uint32_t>(std::strtof(text.c_str(), nullptr));
    case Precision::Double: return std::bit_cast<std::uint64_t>(std::strtod(text.c_str(), nullptr));
    case Precision::Quad: break;
  }
  const __float128 value = strtoflt128(text.c_str(), nullptr);
  u128 bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

void expect_as_oracle(const std::string& text, Precision precision) {
  RealValue value;
  ASSERT_EQ(read_hex_float(text, precision, value), HexStatus::Value) << text;
  EXPECT_EQ(bits_of(value), oracle_bits(text, precision)) << text << " in " << shape_of(precision).name;
}

constexpr Precision kAll[] = {Precision::Single, Precision::Double, Precision::Quad};

TEST(HexFloatInput, EdgesAgreeWithTheLibraries) {
  const char* cases[] = {
      "0x1.8p3", "0X1P0", "-0x1p-1", "0x.8", "0x10", "0x1.", "+0x0p0", "-0x0", "0x1.fffffep127",
      "0x1p-126", "0x1p-149", "0x1p-150", "0x1.8p-150", "0x1p-1074", "0x1p-1075", "0x1.0000000000001p-1075",
      "0x1p-16494", "0x1.00000000000000000000000000001p-16495",
      "0x1.000001p0", "0x1.000003p0", "0x1.00000000000008p0", "0x1.00000000000018p0",  // ties both ways
      "0x1.0000000000000000000000000008p0", "0x1.0000000000000000000000000018p0",
      "0x1.000000800000000000000000000000000000001p0",  // a tie broken by a far bit
      "0x123456789abcdef0123456789abcdef0123p-100",
  };
  for (const char* text : cases) {
    for (Precision precision : kAll) expect_as_oracle(text, precision);
  }
}

// Exactly half the smallest subnormal is a tie, and 0 is the even choice
// (libquadmath's strtoflt128 gives the smallest subnormal here).
TEST(HexFloatInput, HalfTheSmallestSubnormalIsZero) {
  for (Precision precision : kAll) {
    const int half = shape_of(precision).min_quantum() - 1;
    RealValue value;
    ASSERT_EQ(read_hex_float("0x1p" + std::to_string(half), precision, value), HexStatus::Value);
    EXPECT_EQ(bits_of(value), 0u) << shape_of(precision).name;
    ASSERT_EQ(read_hex_float("-0x1.8p" + std::to_string(half), precision, value), HexStatus::Value);
    EXPECT_EQ(fields_of(value).fraction, 1u);
  }
}

TEST(HexFloatInput, RandomDigitsAndExponentsAgreeWithTheLibraries) {
  std::mt19937_64 random(20261214);
  const char* digits = "0123456789abcdef";
  for (int i = 0; i < 20000; ++i) {
    const Precision precision = kAll[i % 3];
    std::string text = random() % 2 ? "-0x" : "0x";
    const int count = 1 + static_cast<int>(random() % 40);
    const int point = static_cast<int>(random() % (count + 1));
    for (int k = 0; k < count; ++k) {
      if (k == point) text += '.';
      text += digits[random() % 16];
    }
    const int range = precision == Precision::Single ? 160 : precision == Precision::Double ? 1100 : 16600;
    text += "p" + std::to_string(static_cast<int>(random() % (2 * range)) - range);
    RealValue value;
    const HexStatus status = read_hex_float(text, precision, value);
    if (status == HexStatus::Overflow) {
      // The libraries give an infinity where the companion refuses the value.
      const RealValue infinity = value_from_bits(precision, oracle_bits(text, precision));
      EXPECT_EQ(fields_of(infinity).biased_exponent, shape_of(precision).max_biased()) << text;
      continue;
    }
    ASSERT_EQ(status, HexStatus::Value) << text;
    EXPECT_EQ(bits_of(value), oracle_bits(text, precision)) << text;
  }
}

TEST(HexFloatInput, MalformedTextAndOverflowAreRefused) {
  RealValue value;
  for (const char* text : {"0x", "0x.", "0xg", "0x1p", "0x1p+", "0x1.8.1", "0x1p3x", "1.5", "0x1 ", "--0x1"}) {
    EXPECT_EQ(read_hex_float(text, Precision::Double, value), HexStatus::Malformed) << text;
  }
  EXPECT_EQ(read_hex_float("0x1p128", Precision::Single, value), HexStatus::Overflow);
  EXPECT_EQ(read_hex_float("0x1.ffffffp127", Precision::Single, value), HexStatus::Overflow);  // rounds up past the top
  EXPECT_EQ(read_hex_float("0x1p16384", Precision::Quad, value), HexStatus::Overflow);
  EXPECT_EQ(read_hex_float("0x1p1023", Precision::Double, value), HexStatus::Value);
}

}  // namespace
}  // namespace fpsum::explain
