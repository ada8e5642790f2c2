// The digit converter: the power-of-ten table against exact big integers,
// the fast path against the exact path, and the rounding routine.
#include <cmath>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "textio/big_uint.hpp"
#include "textio/decimal_digits.hpp"
#include "textio/pow10_table.hpp"

namespace fpsum::textio {
namespace {

using u128 = unsigned __int128;
using Big = BigUint<200>;

// Assembles the 192-bit mantissa from its three 64-bit limbs, with mantissa[2] the most
// significant and mantissa[0] the least.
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
  // Holds 5^power for the current iteration: it starts at 5^0 and is multiplied by 5 at the end of
  // each pass.
  Big five_power(1);  // 5^|power|
  for (int power = 0; power <= kPow10Max; ++power) {
    const Pow10Approx& entry = pow10_approx(power);
    // The top bit of the highest limb must be set, so every mantissa fills exactly 192 bits.
    ASSERT_EQ(entry.mantissa[2] >> 63, 1u) << power;
    // 5^power * 2^power = M * 2^E, here E >= 0 once power > 57.
    Big low = mantissa_of(entry);
    Big exact = five_power;
    // From 10^power = 5^power * 2^power = M * 2^E it follows that 5^power = M * 2^(E - power). A
    // negative shift scales the exact side instead, so both sides stay integers. For power 0 the
    // mantissa lies in [2^191, 2^192), which makes E = -191; then exact becomes 2^191 and low
    // stays the bare mantissa.
    const int shift = entry.binary_exponent - power;  // 5^power = M * 2^shift
    if (shift >= 0) low.shift_left(static_cast<std::size_t>(shift));
    else exact.shift_left(static_cast<std::size_t>(-shift));
    Big high = low;
    Big two(2);
    // The +2 of the upper bound takes the same 2^shift as low, so that high = (mantissa + 2) *
    // 2^shift.
    if (shift >= 0) two.shift_left(static_cast<std::size_t>(shift));
    high.add(two);
    EXPECT_LE(compare(low, exact), 0) << power;
    EXPECT_LT(compare(exact, high), 0) << power;
    five_power.multiply_small(5);
  }
  // Restarts at 5^1, because the negative powers begin at -1.
  five_power = Big(5);
  for (int power = -1; power >= kPow10Min; --power) {
    // 10^power = M * 2^E  <=>  2^(power - E) = M * 5^-power, power - E > 0.
    const Pow10Approx& entry = pow10_approx(power);
    Big exact(1);
    // For power -1, 10^-1 = M * 2^E rearranges to 2^(-1 - E) = M * 5, so exact is 2^(power - E).
    exact.shift_left(static_cast<std::size_t>(power - entry.binary_exponent));
    // low = mantissa * 5^-power, high = (mantissa + 2) * 5^-power
    Big low;
    // Horner's scheme, from the most significant limb down. The accumulator is shifted by 64
    // before a zero limb is skipped, so later limbs still land in the right place.
    for (int limb = 2; limb >= 0; --limb) {
      low.shift_left(64);
      if (entry.mantissa[limb] == 0) continue;
      Big part = five_power;
      part.multiply_small(entry.mantissa[limb]);
      low.add(part);
    }
    Big high = low;
    // 2 * 5^-power, which turns low into the upper bound (mantissa + 2) * 5^-power.
    Big twice = five_power;
    twice.shift_left(1);
    high.add(twice);
    EXPECT_LE(compare(low, exact), 0) << power;
    EXPECT_LT(compare(exact, high), 0) << power;
    five_power.multiply_small(5);
  }
}

// Checks every power in [-20000, 20000] against floor(power * log10 2) computed in long double.
TEST(DecimalExponent, FloorOfPowerTimesLog10Of2) {
  for (int power = -20000; power <= 20000; ++power) {
    const long double exact = power * std::log10(2.0L);
    ASSERT_EQ(floor_log10_pow2(power), static_cast<int>(std::floor(exact))) << power;
  }
}

// Builds a Finite BinaryParts from the given significand and exponent, with false for the flag
// that follows the kind.
BinaryParts finite(u128 significand, int exponent) {
  return {BinaryParts::Kind::Finite, false, significand, exponent};
}

// Joins the digits, the decimal exponent and the rest as an integer. One string comparison then
// checks all three fields, and a failure shows all three.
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

// The exact path is consulted only when the fast path returns true. ASSERT_EQ here ends this
// helper, not the calling test.
void expect_fast_agrees_with_exact(const BinaryParts& value, int count, int& fast_taken) {
  TruncatedDecimal fast;
  if (!fast_truncated_decimal(value, count, fast)) return;
  ++fast_taken;
  const TruncatedDecimal exact = exact_truncated_decimal(value, count);
  ASSERT_EQ(text_of(fast), text_of(exact))
      << "significand bits " << bit_length(value.significand) << " exponent " << value.exponent;
}

TEST(FastPath, AgreesWithExactPathOnRandomValues) {
  // The fixed seed makes every run draw the same values.
  std::mt19937_64 random(7);
  for (const Range& range : kRanges) {
    std::uniform_int_distribution<int> exponent(range.min_exponent, range.max_exponent);
    const int samples = range.significand_bits == 113 ? 6000 : 20000;
    int fast_taken = 0;
    for (int i = 0; i < samples; ++i) {
      // A bit length in [1, significand_bits].
      const int bits = 1 + static_cast<int>(random() % static_cast<unsigned>(range.significand_bits));
      u128 significand = (static_cast<u128>(random()) << 64) | random();
      // Keeps the top `bits` random bits and sets bit bits-1, so the significand has exactly
      // `bits` bits; bits = 1 gives 1.
      significand = (significand >> (128 - bits)) | (static_cast<u128>(1) << (bits - 1));
      const int count = 1 + static_cast<int>(random() % kFastMaxDigits);
      expect_fast_agrees_with_exact(finite(significand, exponent(random)), count, fast_taken);
    }
    // The fast path must decide more than 90% of the samples of each range.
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
  // Only requires that the fast path decided at least one of these values.
  EXPECT_GT(fast_taken, 0);
}

TEST(Rounding, NearestWithTiesToEven) {
  struct Case {
    const char* digits;
    Rest rest;
    int count;
    const char* expected;
    int exponent;
  };
  // "125" with rest Zero is an exact tie at 2 digits, so it stays at even 12, while "135" goes to
  // 14. A BelowHalf rest after a dropped 5 lifts it past half, so 125 rounds to 13. "999" with
  // rest Half rounds up and carries to "100" with exponent 1.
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
    // rounded_exponent must give the exponent that round_digits produces, and both must match the
    // table.
    const int exponent = rounded_exponent(truncated, c.count);
    const DecimalDigits rounded = round_digits(truncated, c.count);
    EXPECT_EQ(rounded.exponent, exponent) << c.digits;
    EXPECT_EQ(std::string(rounded.digit.data(), static_cast<std::size_t>(rounded.count)), c.expected)
        << c.digits;
    EXPECT_EQ(rounded.exponent, c.exponent) << c.digits;
  }
}

}  // namespace
}  // namespace fpsum::textio
