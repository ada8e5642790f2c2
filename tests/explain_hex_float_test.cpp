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

#include "explain/model/format.hpp"
#include "explain/model/hex_float_input.hpp"

namespace fpsum::explain {
namespace {

// Returns the reference encoding for `text`. Single and Double take glibc's result reinterpreted
// as an integer of the same width. Every other format, here Quad, goes through strtoflt128.
u128 oracle_bits(const std::string& text, Format precision) {
  switch (precision) {
    case Format::Single: return std::bit_cast<std::uint32_t>(std::strtof(text.c_str(), nullptr));
    case Format::Double: return std::bit_cast<std::uint64_t>(std::strtod(text.c_str(), nullptr));
    default: break;
  }
  // The 16 bytes of the __float128 are copied unchanged, so the comparison sees the exact
  // encoding, including a negative zero's sign bit.
  const __float128 value = strtoflt128(text.c_str(), nullptr);
  u128 bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The ASSERT returns only from this helper when the reader refuses the text, so `value.bits` is
// never compared while unset, and the calling loop goes on with the next case.
void expect_as_oracle(const std::string& text, Format precision) {
  Value value;
  ASSERT_EQ(read_hex_float(text, precision, value), HexStatus::Value) << text;
  EXPECT_EQ(value.bits, oracle_bits(text, precision)) << text << " in " << shape_of(precision).name;
}

// The order matters to the random test, which picks the format as `kAll[i % 3]`.
constexpr Format kAll[] = {Format::Single, Format::Double, Format::Quad};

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
  // Every string must read as a value in all three formats, so no case may exceed single's range.
  // Example: in single, "0x1.000003p0" is 1 + 3·2^-24, which is 1.5 units of 2^-23, a tie between
  // fraction 1 and fraction 2; the even 2 wins.
  for (const char* text : cases) {
    for (Format precision : kAll) expect_as_oracle(text, precision);
  }
}

// Exactly half the smallest subnormal is a tie, and 0 is the even choice
// (libquadmath's strtoflt128 gives the smallest subnormal here).
TEST(HexFloatInput, HalfTheSmallestSubnormalIsZero) {
  for (Format precision : kAll) {
    // For single the smallest subnormal is 2^-149, so `half` is -150 and the text is "0x1p-150".
    const int half = shape_of(precision).min_quantum() - 1;
    Value value;
    ASSERT_EQ(read_hex_float("0x1p" + std::to_string(half), precision, value), HexStatus::Value);
    EXPECT_EQ(value.bits, 0u) << shape_of(precision).name;
    // 1.5·2^(half) is 0.75 of the smallest subnormal, which is above the tie, so it rounds to a
    // fraction field of 1.
    ASSERT_EQ(read_hex_float("-0x1.8p" + std::to_string(half), precision, value), HexStatus::Value);
    EXPECT_EQ(fields_of(value).fraction, 1u);
  }
}

TEST(HexFloatInput, RandomDigitsAndExponentsAgreeWithTheLibraries) {
  // The fixed seed makes every run read the same 20000 texts, and each failure prints its text.
  std::mt19937_64 random(20261214);
  const char* digits = "0123456789abcdef";
  for (int i = 0; i < 20000; ++i) {
    const Format precision = kAll[i % 3];
    std::string text = random() % 2 ? "-0x" : "0x";
    const int count = 1 + static_cast<int>(random() % 40);
    // When `point` equals `count` the loop never inserts '.', so some texts have no point at all.
    const int point = static_cast<int>(random() % (count + 1));
    for (int k = 0; k < count; ++k) {
      if (k == point) text += '.';
      text += digits[random() % 16];
    }
    // Exponents are drawn from [-range, range), a little past each format's exponent span, so both
    // overflow and flushes below the subnormals occur.
    const int range = precision == Format::Single ? 160 : precision == Format::Double ? 1100 : 16600;
    text += "p" + std::to_string(static_cast<int>(random() % (2 * range)) - range);
    Value value;
    const HexStatus status = read_hex_float(text, precision, value);
    if (status == HexStatus::Overflow) {
      // The libraries give an infinity where the companion refuses the value.
      const Value infinity{precision, oracle_bits(text, precision)};
      // Only an all-ones biased exponent is checked here, which is the library's infinity.
      EXPECT_EQ(fields_of(infinity).biased_exponent, shape_of(precision).max_biased()) << text;
      continue;
    }
    ASSERT_EQ(status, HexStatus::Value) << text;
    EXPECT_EQ(value.bits, oracle_bits(text, precision)) << text;
  }
}

TEST(HexFloatInput, MalformedTextAndOverflowAreRefused) {
  Value value;
  // Each text fails in one way: it has no digits, no exponent digits, two points, trailing
  // characters including a blank, no 0x prefix, or a doubled sign.
  for (const char* text : {"0x", "0x.", "0xg", "0x1p", "0x1p+", "0x1.8.1", "0x1p3x", "1.5", "0x1 ", "--0x1"}) {
    EXPECT_EQ(read_hex_float(text, Format::Double, value), HexStatus::Malformed) << text;
  }
  EXPECT_EQ(read_hex_float("0x1p128", Format::Single, value), HexStatus::Overflow);
  // 0x1.ffffff = 2 - 2^-24 lies exactly halfway between single's largest value 2 - 2^-23 and 2.
  // The largest value's fraction is odd, so the tie rounds up to 2^128.
  EXPECT_EQ(read_hex_float("0x1.ffffffp127", Format::Single, value), HexStatus::Overflow);  // rounds up past the top
  EXPECT_EQ(read_hex_float("0x1p16384", Format::Quad, value), HexStatus::Overflow);
  // 2^1023 is double's largest power of two and still a value, the counterpart of the refused
  // 2^128 and 2^16384.
  EXPECT_EQ(read_hex_float("0x1p1023", Format::Double, value), HexStatus::Value);
}

}  // namespace
}  // namespace fpsum::explain
