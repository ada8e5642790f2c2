// SPDX-License-Identifier: MIT
// The digit converter: the power-of-ten table against exact big integers,
// the fast path against the exact path, and the rounding routine.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "decimal/big_uint.hpp"
#include "decimal/decimal_digits.hpp"
#include "decimal/pow10_table.hpp"

namespace fpsum::decimal {
namespace {

using u128 = unsigned __int128;
using Big = BigUint<200>;

Big mantissa_of(const Pow10Approx& entry) {
  Big value = Big::from_u128((static_cast<u128>(entry.mantissa[2]) << 64) | entry.mantissa[1]);
  value.shift_left(64);
  value.add(Big(entry.mantissa[0]));
  return value;
}

// 10^power = M * 2^E with mantissa <= M < mantissa + 2, checked exactly as
// mantissa * 2^E <= 10^power < (mantissa + 2) * 2^E, both sides scaled to
// integers.
TEST(Pow10Table, BracketsEveryPowerOfTen) {
  Big five_power(1);  // 5^|power|
  for (int power = 0; power <= kPow10Max; ++power) {
    const Pow10Approx& entry = pow10_approx(power);
    ASSERT_EQ(entry.mantissa[2] >> 63, 1u) << power;
    // 5^power * 2^power = M * 2^E, here E >= 0 once power > 57.
    Big low = mantissa_of(entry);
    Big exact = five_power;
    const int shift = entry.binary_exponent - power;  // 5^power = M * 2^shift
    if (shift >= 0) low.shift_left(static_cast<std::size_t>(shift));
    else exact.shift_left(static_cast<std::size_t>(-shift));
    Big high = low;
    Big two(2);
    if (shift >= 0) two.shift_left(static_cast<std::size_t>(shift));
    high.add(two);
    EXPECT_LE(compare(low, exact), 0) << power;
    EXPECT_LT(compare(exact, high), 0) << power;
    five_power.multiply_small(5);
  }
  five_power = Big(5);
  for (int power = -1; power >= kPow10Min; --power) {
    // 10^power = M * 2^E  <=>  2^(power - E) = M * 5^-power, power - E > 0.
    const Pow10Approx& entry = pow10_approx(power);
    Big exact(1);
    exact.shift_left(static_cast<std::size_t>(power - entry.binary_exponent));
    // low = mantissa * 5^-power, high = (mantissa + 2) * 5^-power
    Big low;
    for (int limb = 2; limb >= 0; --limb) {
      low.shift_left(64);
      if (entry.mantissa[limb] == 0) continue;
      Big part = five_power;
      part.multiply_small(entry.mantissa[limb]);
      low.add(part);
    }
    Big high = low;
    Big twice = five_power;
    twice.shift_left(1);
    high.add(twice);
    EXPECT_LE(compare(low, exact), 0) << power;
    EXPECT_LT(compare(exact, high), 0) << power;
    five_power.multiply_small(5);
  }
}

TEST(DecimalExponent, FloorOfPowerTimesLog10Of2) {
  for (int power = -20000; power <= 20000; ++power) {
    const long double exact = power * std::log10(2.0L);
    ASSERT_EQ(floor_log10_pow2(power), static_cast<int>(std::floor(exact))) << power;
  }
}

BinaryParts finite(u128 significand, int exponent) {
  return {BinaryParts::Kind::Finite, false, significand, exponent};
}

std::string text_of(const TruncatedDecimal& t) {
  return std::string(t.digits.digit.data(), static_cast<std::size_t>(t.digits.count)) + "e" +
         std::to_string(t.digits.exponent) + "/" + std::to_string(static_cast<int>(t.rest));
}

struct Range {
  int significand_bits;
  int min_exponent;
  int max_exponent;
};

// Binary32, binary64 and binary128 significands over their whole exponent
// ranges (subnormal exponents included).
constexpr Range kRanges[] = {{24, -149, 104}, {53, -1074, 971}, {113, -16494, 16271}};

void expect_fast_agrees_with_exact(const BinaryParts& value, int count, int& fast_taken) {
  TruncatedDecimal fast;
  if (!fast_truncated_decimal(value, count, fast)) return;
  ++fast_taken;
  const TruncatedDecimal exact = exact_truncated_decimal(value, count);
  ASSERT_EQ(text_of(fast), text_of(exact))
      << "significand bits " << bit_length(value.significand) << " exponent " << value.exponent;
}

TEST(FastPath, AgreesWithExactPathOnRandomValues) {
  std::mt19937_64 random(7);
  for (const Range& range : kRanges) {
    std::uniform_int_distribution<int> exponent(range.min_exponent, range.max_exponent);
    const int samples = range.significand_bits == 113 ? 6000 : 20000;
    int fast_taken = 0;
    for (int i = 0; i < samples; ++i) {
      const int bits = 1 + static_cast<int>(random() % static_cast<unsigned>(range.significand_bits));
      u128 significand = (static_cast<u128>(random()) << 64) | random();
      significand = (significand >> (128 - bits)) | (static_cast<u128>(1) << (bits - 1));
      const int count = 1 + static_cast<int>(random() % kFastMaxDigits);
      expect_fast_agrees_with_exact(finite(significand, exponent(random)), count, fast_taken);
    }
    EXPECT_GT(fast_taken, samples * 9 / 10) << "the fast path should decide nearly every value";
  }
}

// Integers, half-integers and other short decimals once scaled: the exact
// 128-bit branch of the fast path.
TEST(FastPath, AgreesWithExactPathOnShortDecimals) {
  int fast_taken = 0;
  for (int count = 1; count <= kFastMaxDigits; ++count) {
    for (u128 significand : {u128{1}, u128{3}, u128{5}, u128{25}, u128{125}, u128{999},
                             u128{1000000007}, static_cast<u128>(1) << 112}) {
      for (int exponent = -150; exponent <= 150; ++exponent) {
        expect_fast_agrees_with_exact(finite(significand, exponent), count, fast_taken);
      }
    }
  }
  EXPECT_GT(fast_taken, 0);
}

// ---------------------------------------------------------------------------
// The short path (significands of at most 64 bits, at most 18 digits).

using u64 = std::uint64_t;

std::string text_of(const ShortDecimal& s) {
  std::string digits = std::to_string(s.digits);
  digits.insert(0, static_cast<std::size_t>(s.count) - std::min(digits.size(), static_cast<std::size_t>(s.count)), '0');
  return digits + "e" + std::to_string(s.exponent) + "/" + std::to_string(static_cast<int>(s.rest));
}

// Whether the short path took the value; when it did, its digits and rest
// must be the exact path's.
bool short_agrees_with_exact(const BinaryParts& value, int count) {
  const ShortDecimal fast = short_truncated_decimal(value, count);
  if (fast.refused()) return false;
  const TruncatedDecimal exact = exact_truncated_decimal(value, count);
  EXPECT_EQ(text_of(fast), text_of(exact)) << "significand " << static_cast<u64>(value.significand)
                                           << " exponent " << value.exponent << " count " << count;
  return true;
}

TEST(ShortPath, AgreesWithExactPathOnRandomValues) {
  std::mt19937_64 random(11);
  for (const Range& range : {kRanges[0], kRanges[1], Range{64, -1100, 1000}}) {
    std::uniform_int_distribution<int> exponent(range.min_exponent, range.max_exponent);
    constexpr int kSamples = 20000;
    int taken = 0;
    for (int i = 0; i < kSamples; ++i) {
      const int bits = 1 + static_cast<int>(random() % static_cast<unsigned>(range.significand_bits));
      const u64 significand = (random() >> (64 - bits)) | (u64{1} << (bits - 1));
      const int count = 1 + static_cast<int>(random() % kShortMaxDigits);
      taken += short_agrees_with_exact(finite(significand, exponent(random)), count) ? 1 : 0;
    }
    EXPECT_EQ(taken, kSamples) << "the bracket should decide every one of these values";
  }
}

// 5^k * 2^j with j <= 0 is 5^(k-j) * 10^j: its last digit is a 5, so it is a
// tie one digit shorter (the exact branch). The significands one unit away,
// at 64 bits, sit as close to those ties as a binary64 value can come, and
// must still be decided by the bracket or refused.
TEST(ShortPath, DecimalTiesAndTheirNeighbours) {
  int ties = 0;
  int neighbours = 0;
  u64 five_power = 1;
  for (int k = 0; k <= 27; ++k, five_power *= 5) {
    u64 tie_digits = five_power;
    for (int j = 0; k - j <= 27; --j) {
      const int tie_count = static_cast<int>(std::to_string(tie_digits).size()) - 1;
      tie_digits *= 5;
      if (tie_count < 1 || tie_count > kShortMaxDigits) continue;
      ASSERT_TRUE(short_agrees_with_exact(finite(five_power, j), tie_count)) << k << " " << j;
      ++ties;
      const int shift = std::countl_zero(five_power);
      for (u64 neighbour : {(five_power << shift) - 1, (five_power << shift) + 1}) {
        if (neighbour >> 63 == 0) continue;  // 1 << 0 - 1 leaves 64 bits
        for (int count = std::max(1, tie_count - 1); count <= std::min(tie_count + 1, kShortMaxDigits); ++count) {
          neighbours += short_agrees_with_exact(finite(neighbour, j - shift), count) ? 1 : 0;
        }
      }
    }
  }
  EXPECT_GT(ties, 200);
  EXPECT_GT(neighbours, 500);
}

// Integers and half-integers once scaled, up to the widest significand.
TEST(ShortPath, AgreesWithExactPathOnShortDecimals) {
  for (int count = 1; count <= kShortMaxDigits; ++count) {
    for (u64 significand : {u64{1}, u64{3}, u64{5}, u64{25}, u64{125}, u64{999}, u64{1000000007},
                            u64{1} << 52, (u64{1} << 53) - 1, ~u64{0}}) {
      for (int exponent = -150; exponent <= 150; ++exponent) {
        short_agrees_with_exact(finite(significand, exponent), count);
      }
    }
  }
}

// Too many digits, a significand over 64 bits, and binary128 values whose
// significand fits in 64 bits but whose scale lies beyond the direct table
// of powers of five: the general path takes them, and agrees.
TEST(ShortPath, RefusesWhatItCannotHold) {
  EXPECT_TRUE(short_truncated_decimal(finite(1, 0), kShortMaxDigits + 1).refused());
  EXPECT_TRUE(short_truncated_decimal(finite(static_cast<u128>(1) << 64, -64), 5).refused());
  EXPECT_FALSE(short_truncated_decimal(finite(~u64{0}, -64), kShortMaxDigits).refused());
  for (const int exponent : {-16494, -1200, 1200, 16300}) {
    EXPECT_TRUE(short_truncated_decimal(finite(3, exponent), 5).refused()) << exponent;
    EXPECT_FALSE(short_agrees_with_exact(finite(3, exponent), 5)) << exponent;
  }
  // The last scales the table holds: binary64's extremes are taken.
  EXPECT_TRUE(short_agrees_with_exact(finite(1, -1074), kShortMaxDigits));
  EXPECT_TRUE(short_agrees_with_exact(finite(~u64{0} >> 11, 971), kShortMaxDigits));
}

TEST(ShortRounding, NearestWithTiesToEven) {
  struct Case {
    u64 digits;
    int count;
    Rest rest;
    int keep;
    u64 expected;
    int exponent;
  };
  const Case cases[] = {
      {125, 3, Rest::Zero, 2, 12, 0},       {135, 3, Rest::Zero, 2, 14, 0},
      {125, 3, Rest::BelowHalf, 2, 13, 0},  {1249, 4, Rest::AboveHalf, 2, 12, 0},
      {999, 3, Rest::Half, 3, 100, 1},      {995, 3, Rest::Zero, 2, 10, 1},
      {12, 2, Rest::Half, 2, 12, 0},        {13, 2, Rest::Half, 2, 14, 0},
      {12, 2, Rest::AboveHalf, 2, 13, 0},   {1250, 4, Rest::BelowHalf, 2, 13, 0},
      {1500, 4, Rest::Zero, 1, 2, 0},       {999999999999999999, 18, Rest::AboveHalf, 18, 100000000000000000, 1},
  };
  for (const Case& c : cases) {
    const ShortDecimal rounded = round_short(ShortDecimal{c.digits, 0, static_cast<std::int16_t>(c.count), c.rest}, c.keep);
    EXPECT_EQ(rounded.digits, c.expected) << c.digits;
    EXPECT_EQ(rounded.count, c.keep) << c.digits;
    EXPECT_EQ(rounded.exponent, c.exponent) << c.digits;
    EXPECT_EQ(rounded.rest, Rest::Zero) << c.digits;
  }
}

// The carry test of the general fields against the rounding it stands in
// for: every count, the digits around the carry threshold and at both ends
// of the range, every rest.
TEST(ShortRounding, ExponentWithoutRoundingAgreesWithRounding) {
  for (int keep = 1; keep + 1 <= kShortMaxDigits; ++keep) {
    const u64 top = kPowersOfTen64[keep + 1];
    for (const u64 digits : {top - 1, top - 4, top - 5, top - 6, top - 10, top - 11, top / 10, top / 10 + 5,
                             top / 2 + 5}) {
      for (const Rest rest : {Rest::Zero, Rest::BelowHalf, Rest::Half, Rest::AboveHalf}) {
        const ShortDecimal truncated{digits, 7, static_cast<std::int16_t>(keep + 1), rest};
        EXPECT_EQ(rounded_exponent_short(truncated, keep), round_short(truncated, keep).exponent)
            << digits << " " << static_cast<int>(rest);
      }
    }
  }
}

// Long run: every binary32 value on a prime stride through the bit
// patterns, at the digit counts of the single-precision fields.
TEST(ShortPath, Binary32PrimeStrideSweep) {
  if (std::getenv("FPSUM_LONG_TESTS") == nullptr) GTEST_SKIP() << "set FPSUM_LONG_TESTS=1";
  constexpr std::uint32_t kStride = 4099;
  int taken = 0;
  int checked = 0;
  for (std::uint64_t bits = 1; bits < 0x7F800000u; bits += kStride) {
    const BinaryParts value = binary_parts(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    for (int count : {7, 8, 9}) {
      ++checked;
      taken += short_agrees_with_exact(value, count) ? 1 : 0;
    }
  }
  EXPECT_EQ(taken, checked);
}

TEST(Rounding, NearestWithTiesToEven) {
  struct Case {
    const char* digits;
    Rest rest;
    int count;
    const char* expected;
    int exponent;
  };
  const Case cases[] = {
      {"125", Rest::Zero, 2, "12", 0},       {"135", Rest::Zero, 2, "14", 0},
      {"125", Rest::BelowHalf, 2, "13", 0},  {"1249", Rest::AboveHalf, 2, "12", 0},
      {"999", Rest::Half, 3, "100", 1},      {"995", Rest::Zero, 2, "10", 1},
      {"12", Rest::Half, 2, "12", 0},        {"13", Rest::Half, 2, "14", 0},
      {"12", Rest::BelowHalf, 2, "12", 0},   {"12", Rest::AboveHalf, 2, "13", 0},
      {"1250", Rest::BelowHalf, 2, "13", 0}, {"1500", Rest::Zero, 1, "2", 0},
  };
  for (const Case& c : cases) {
    TruncatedDecimal truncated;
    truncated.digits.count = static_cast<int>(std::char_traits<char>::length(c.digits));
    std::copy(c.digits, c.digits + truncated.digits.count, truncated.digits.digit.begin());
    truncated.rest = c.rest;
    const int exponent = rounded_exponent(truncated, c.count);
    const DecimalDigits rounded = round_digits(truncated, c.count);
    EXPECT_EQ(rounded.exponent, exponent) << c.digits;
    EXPECT_EQ(std::string(rounded.digit.data(), static_cast<std::size_t>(rounded.count)), c.expected)
        << c.digits;
    EXPECT_EQ(rounded.exponent, c.exponent) << c.digits;
  }
}

}  // namespace
}  // namespace fpsum::decimal
