// SPDX-License-Identifier: MIT
// The 16-bit formats in the companion: shortest text layout, hexadecimal
// input against an exact oracle, exact values, and the dialogue's scanner
// reading them.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "console/memory_line_source.hpp"
#include "explain/view/shortest_text.hpp"
#include "explain/model/small_formats.hpp"
#include "small_format_oracle.hpp"

namespace fpsum::explain {
namespace {

namespace oracle = fpsum::testing_oracle;

// shortest_text keeps the fewest significant digits that read back to the same value, as the
// inline notes on 65500 and 6.55e+04 show. Whether it uses fixed or exponent form depends on the
// format and not on that digit count alone: 65500 stays fixed in half while 65536 in bfloat16 does
// not, and double keeps 1e16 fixed but writes 1e17 with an exponent.
TEST(ShortestText, LaidOutLikePercentG) {
  struct Row {
    std::uint16_t half;
    const char* text;
  };
  const Row half_rows[] = {
      {0x3C00, "1"},   {0x7BFF, "65500"},  // three digits read back to 65504
      {0x0001, "6e-08"}, {0x0400, "6.104e-05"},
      {0x2E66, "0.1"},      {0xB800, "-0.5"},      {0x8000, "-0"},    {0x0000, "0"},
      {0x7C00, "inf"},      {0xFC00, "-inf"},      {0x7E00, "nan"},   {0x5640, "100"},
      {0x1400, "0.000977"}, {0x3555, "0.3333"},
  };
  // The row's text is streamed as the failure message, so a mismatch names the row that failed.
  for (const Row& row : half_rows) EXPECT_EQ(shortest_text(Half{row.half}), row.text) << row.text;
  EXPECT_EQ(shortest_text(BFloat16{0x4380}), "256");
  EXPECT_EQ(shortest_text(BFloat16{0x4780}), "6.55e+04");  // 65536: three digits read back
  EXPECT_EQ(shortest_text(BFloat16{0x7F7F}), "3.39e+38");
  EXPECT_EQ(shortest_text(0.1), "0.1");
  EXPECT_EQ(shortest_text(1e16), "10000000000000000");
  EXPECT_EQ(shortest_text(1e17), "1e+17");
  EXPECT_EQ(shortest_text(5e-324), "5e-324");
  EXPECT_EQ(shortest_text(0.0001), "0.0001");
  // As with %g, small magnitudes change form: 0.0001 stays fixed but 0.00001 becomes 1e-05.
  EXPECT_EQ(shortest_text(0.00001), "1e-05");
  EXPECT_EQ(shortest_text(16777216.0f), "16777216");
  EXPECT_EQ(shortest_text(0.1f), "0.1");
  EXPECT_EQ(shortest_text(-1e10f), "-1e+10");
}

// The exact value of a hexadecimal text, rounded by the oracle.
std::uint32_t hex_oracle(const std::string& text, oracle::Shape shape) {
  // The text must be an optional sign, a two-character prefix, hex digits with at most one point,
  // and an optional 'p' exponent; nothing is checked. Digits are gathered with the point dropped,
  // so the value is digits × 2^exponent: "0x.8p1" gives digits "8" and exponent -4 + 1 = -3, and 8
  // × 2^-3 = 1.
  std::size_t at = 0;
  const bool negative = text[0] == '-';
  if (text[0] == '-' || text[0] == '+') at = 1;
  at += 2;  // 0x
  std::string digits;
  long exponent = 0;
  bool after_point = false;
  for (; at < text.size() && text[at] != 'p'; ++at) {
    if (text[at] == '.') {
      after_point = true;
    } else {
      digits += text[at];
      // Each hex digit after the point shifts the integer formed by the digits four bits left, so
      // the binary exponent falls by 4 to compensate.
      if (after_point) exponent -= 4;
    }
  }
  if (at < text.size()) exponent += std::stol(text.substr(at + 1));
  // Reading the digits as a GMP integer keeps every digit however long, so the oracle sees the
  // exact value, including bits far below the rounding point.
  const mpz_class magnitude(digits, 16);
  // A zero magnitude returns at once: the sign bit alone for "-0x0p0", and 0 otherwise.
  if (magnitude == 0) return negative ? shape.sign_bit() : 0;
  return oracle::round_to_pattern<mpz_class>(negative, magnitude, exponent, shape);
}

template <class T>
void expect_hex(const std::string& text, oracle::Shape shape) {
  T value{};
  const std::uint32_t want = hex_oracle(text, shape);
  const HexStatus status = read_hex_float(text, value);
  // Masking with sign_bit() - 1 drops the sign, so +infinity and -infinity both count. When the
  // exact value rounds to infinity, the reader must report Overflow, and its bits are not
  // compared.
  if ((want & (shape.sign_bit() - 1)) == shape.infinity()) {
    EXPECT_EQ(status, HexStatus::Overflow) << text;
  } else {
    ASSERT_EQ(status, HexStatus::Value) << text;
    EXPECT_EQ(value.bits, want) << text;
  }
}

TEST(SmallHexInput, EdgesAndRandomTextsMatchTheExactOracle) {
  // Largest finite values, values that round up past them, the smallest subnormal and half of it,
  // and exact ties next to long texts whose far nonzero digit breaks the tie.
  for (const char* text : {"0x1p0", "-0x1.ffcp15", "0x1.ffep15", "0x1.ffdfffffp15", "0x1p-24", "0x1p-25",
                           "0x1.0000000001p-25", "0x1.002p0", "0x1.0020000000000000000000000000000001p0",
                           "0x.8p1", "-0x0p0", "0x3.ffp-16"}) {
    expect_hex<Half>(text, oracle::kBinary16);
  }
  for (const char* text : {"0x1.01p8", "0x1.0100000000000000000000000000000000001p8", "0x1.fep127", "0x1.ffp127",
                           "0x1p-133", "0x1p-134", "0x1.8p-134"}) {
    expect_hex<BFloat16>(text, oracle::kBFloat16);
  }
  std::mt19937_64 random(0x4E7u);
  for (int i = 0; i < 20000; ++i) {
    std::string digits;
    const int count = 1 + static_cast<int>(random() % 40);
    // After the fourth digit, two draws in three use modulus 1 and so give '0'. Long texts then
    // end in runs of zeros and often land on or near ties.
    for (int k = 0; k < count; ++k) digits += "0123456789abcdef"[random() % (k > 3 && random() % 3 ? 1 : 16)];
    // Subtracting 4 × count offsets the digit string's length. The value stays near 2^(4·count +
    // exponent), with that power between -200 and 129, which covers both formats from far below
    // their subnormals to past overflow.
    const long exponent = static_cast<long>(random() % 330) - 200 - 4 * count;
    const std::string text = std::string(random() % 2 ? "-" : "") + "0x" + digits + "p" + std::to_string(exponent);
    expect_hex<Half>(text, oracle::kBinary16);
    expect_hex<BFloat16>(text, oracle::kBFloat16);
  }
  Half ignored;
  EXPECT_EQ(read_hex_float("0x1.q", ignored), HexStatus::Malformed);
}

TEST(SmallExactValue, DecimalAndHexExpansions) {
  EXPECT_EQ(decimal_expansion(exact_of(Half{0x0001})), "0.000000059604644775390625");
  EXPECT_EQ(decimal_expansion(exact_of(Half{0xFBFF})), "-65504");
  EXPECT_EQ(decimal_expansion(exact_of(Half{0x2E66})), "0.0999755859375");
  // This is the same pattern the scanner gives for "0.1" in bfloat16.
  EXPECT_EQ(hex_expansion(exact_of(BFloat16{0x3DCD})), "0x1.9ap-4");
  EXPECT_EQ(hex_expansion(exact_of(BFloat16{0x0001})), "0x1p-133");
  // Negative zero is still zero.
  EXPECT_TRUE(exact_of(Half{0x8000}).is_zero());
}

template <class T>
textio::ScanStatus scan(const std::string& line, T& item) {
  // A one-line source lets scan_real read the text as the dialogue would. The failure detail is
  // discarded.
  console::MemoryLineSource source({line});
  textio::ScanFailure failure;
  return textio::scan_real(source, item, failure);
}

TEST(SmallScanner, TheDialoguesSyntaxReadsTheSmallFormats) {
  struct Row {
    const char* text;
    std::uint16_t half, bfloat;
  };
  // 2049 lies halfway between the half values 2048 and 2050 and goes to 2048. 1e-8 is below half
  // the smallest half subnormal and becomes 0, while bfloat16 still holds it. An unsigned "nan"
  // scans with the sign bit set, and "+nan" clears it.
  const Row rows[] = {
      {"0.1", 0x2E66, 0x3DCD},   {"2049", 0x6800, 0x4500}, {"-inf", 0xFC00, 0xFF80},
      {"nan", 0xFE00, 0xFFC0},   {"+nan", 0x7E00, 0x7FC0}, {"1e-8", 0x0000, 0x322C},
      {"2*3", 0x4200, 0x4040},   {"1.5-3", 0x1625, 0x3AC5},  // a repeat count; an exponent without e
  };
  for (const Row& row : rows) {
    Half half;
    BFloat16 bfloat;
    // ASSERT stops at the first row that fails to scan, before its bits would be compared.
    ASSERT_EQ(scan(row.text, half), textio::ScanStatus::Value) << row.text;
    ASSERT_EQ(scan(row.text, bfloat), textio::ScanStatus::Value) << row.text;
    EXPECT_EQ(half.bits, row.half) << row.text;
    EXPECT_EQ(bfloat.bits, row.bfloat) << row.text;
  }
  Half half;
  // 65520 is 65504 plus 16, half the spacing of 32 at the top of half's range. The tie goes to the
  // even neighbour, which is beyond the largest finite value.
  EXPECT_EQ(scan("65520", half), textio::ScanStatus::Failed) << "rounds beyond the largest finite value";
  BFloat16 bfloat;
  // 1e39 is above the largest finite bfloat16, shown above as 3.39e+38.
  EXPECT_EQ(scan("1e39", bfloat), textio::ScanStatus::Failed);
}

}  // namespace
}  // namespace fpsum::explain
