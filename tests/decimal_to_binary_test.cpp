// SPDX-License-Identifier: MIT
// Decimal to binary conversion against independent oracles: glibc strtod for
// binary64, libquadmath strtoflt128 for binary128, and a plain binary64
// evaluation with the hardware's float conversion for binary32.
#include <gtest/gtest.h>
#include <quadmath.h>
#include <xmmintrin.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "decimal/big_uint.hpp"
#include "decimal/decimal_to_binary.hpp"
#include "decimal/power_of_five.hpp"
#include "textio/number_token.hpp"

namespace fpsum::decimal {
namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr auto kPowersOfTen = [] {
  std::array<u64, 20> powers{};
  powers[0] = 1;
  for (std::size_t k = 1; k < powers.size(); ++k) powers[k] = powers[k - 1] * 10;
  return powers;
}();

bool long_tests() { return std::getenv("FPSUM_LONG_TESTS") != nullptr; }
int scaled(int count) { return long_tests() ? count * 20 : count; }

// Sets flush-to-zero and denormals-are-zero in MXCSR for its lifetime.
class FlushToZero {
 public:
  explicit FlushToZero(bool on) : saved_(_mm_getcsr()) {
    _mm_setcsr(on ? (saved_ | 0x8040u) : (saved_ & ~0x8040u));
  }
  ~FlushToZero() { _mm_setcsr(saved_); }
 private:
  unsigned saved_;
};

DecimalNumber parse(const std::string& text, int kept) {
  DecimalNumber number;
  EXPECT_EQ(textio::parse_number(text, kept, number), textio::TokenStatus::Ok) << text;
  return number;
}

// The text the oracle reads for `digits` * 10^exponent: the kept digits,
// then a 1 in place of the dropped digits when any of them is not zero.
std::string oracle_text(std::string digits, long exponent, int kept) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return "0";
  digits.erase(0, first);
  if (digits.size() > static_cast<std::size_t>(kept)) {
    const bool sticky = digits.find_first_not_of('0', static_cast<std::size_t>(kept)) != std::string::npos;
    exponent += static_cast<long>(digits.size()) - kept - 1;
    digits = digits.substr(0, static_cast<std::size_t>(kept)) + (sticky ? "1" : "0");
  }
  return digits + "e" + std::to_string(exponent);
}

// Random inputs: `digits` * 10^exponent with the significand written with a
// point somewhere, so that parsing the point is exercised too.
struct RandomDecimal {
  std::string text;    // what the user types
  std::string oracle;  // what the oracle reads
};

class DecimalSource {
 public:
  DecimalSource(unsigned seed, int max_digits, int kept, long min_exponent, long max_exponent)
      : rng_(seed), max_digits_(max_digits), kept_(kept), exponents_(min_exponent, max_exponent) {}

  RandomDecimal next() {
    const int count = std::uniform_int_distribution<int>(1, max_digits_)(rng_);
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + rng_() % 10);
    if (rng_() % 8 == 0) digits += std::string(rng_() % 30, '0');  // trailing zeros
    const long exponent = exponents_(rng_);
    const std::size_t point = rng_() % (digits.size() + 1);
    const long written_exponent = exponent + static_cast<long>(digits.size() - point);
    const std::string text = (rng_() % 2 ? "-" : "") + digits.substr(0, point) + "." + digits.substr(point) +
                             "e" + std::to_string(written_exponent);
    const std::string oracle = (text[0] == '-' ? "-" : "") + oracle_text(digits, exponent, kept_);
    return {text, oracle};
  }

 private:
  std::mt19937_64 rng_;
  int max_digits_;
  int kept_;
  std::uniform_int_distribution<long> exponents_;
};

void expect_binary64(const std::string& text, const std::string& oracle) {
  const DecimalNumber number = parse(text, kKeptDigitsSingleDouble);
  errno = 0;
  const double expected = std::strtod(oracle.c_str(), nullptr);
  double actual = 0;
  const bool finite = decimal_to_binary64(number, actual);
  if (std::isinf(expected)) {
    EXPECT_FALSE(finite) << text;
  } else {
    ASSERT_TRUE(finite) << text;
    ASSERT_EQ(std::bit_cast<u64>(actual), std::bit_cast<u64>(expected)) << text << " oracle " << oracle;
  }
}

void expect_binary128(const std::string& text, const std::string& oracle) {
  const DecimalNumber number = parse(text, kKeptDigitsQuad);
  const __float128 expected = strtoflt128(oracle.c_str(), nullptr);
  Binary128 actual;
  const bool finite = decimal_to_binary128(number, actual);
  if (isinfq(expected)) {
    EXPECT_FALSE(finite) << text;
  } else {
    ASSERT_TRUE(finite) << text;
    const auto wanted = std::bit_cast<Binary128>(expected);
    ASSERT_TRUE(same_bits(actual, wanted)) << text << " oracle " << oracle;
  }
}

// Exact decimal digits of (2m + 1) * 2^(e - 1): a halfway point between two
// neighbours m * 2^e and (m + 1) * 2^e, written as digits and an exponent.
std::string halfway_text(u128 m, int e, const char* suffix) {
  using Big = BigUint<40>;  // 2^114 * 5^1075: the least binary64 halfway points
  Big value = Big::from_u128(2 * m + 1);
  int exponent = 0;
  if (e - 1 >= 0) {
    value.shift_left(static_cast<std::size_t>(e - 1));
  } else {
    value.multiply_pow5(static_cast<unsigned>(1 - e));
    exponent = e - 1;
  }
  std::string digits;
  while (!value.is_zero()) {  // 19 digits a division
    std::string group = std::to_string(value.divide_small(kPowersOfTen[19]));
    if (!value.is_zero()) group.insert(0, 19 - group.size(), '0');
    digits.insert(0, group);
  }
  return digits + suffix + "e" + std::to_string(exponent - static_cast<int>(std::strlen(suffix)));
}

TEST(PowerOfFive, ApproximationBoundHoldsOverTheWholeRange) {
  using Big = BigUint<200>;
  Big five_power(1);  // 5^|q|
  for (int step = 0; step <= std::max(kMaxPowerOfFive, -kMinPowerOfFive); ++step) {
    for (const int q : {step, -step}) {
      if (q < kMinPowerOfFive || q > kMaxPowerOfFive || (step == 0 && q < 0)) continue;
      const PowerOfFive p = power_of_five(q);
      ASSERT_NE(p.significand >> 127, 0u) << q;
      // Checks T * 2^t <= 5^q < (T + error) * 2^t, by cross-multiplying.
      const auto times = [&](u128 factor) {
        Big high = five_power, low = five_power;
        high.multiply_small(static_cast<u64>(factor >> 64));
        high.shift_left(64);
        low.multiply_small(static_cast<u64>(factor));
        high.add(low);
        return high;
      };
      // The direct table, which the binary32/binary64 digit path also
      // uses, keeps the tighter bound.
      const bool direct = q >= kMinDirectPower && q <= kMaxDirectPower;
      const u128 error = p.exact ? 1 : direct ? kDirectPowerError : kPowerOfFiveError;
      for (const u128 bound : {p.significand, p.significand + error}) {
        Big left, right;
        if (q >= 0) {  // 5^q vs bound * 2^t
          left = five_power;
          right = Big::from_u128(bound);
          if (p.binary_exponent >= 0) right.shift_left(p.binary_exponent); else left.shift_left(-p.binary_exponent);
        } else {  // 1 vs bound * 5^-q * 2^t
          left = Big(1);
          left.shift_left(-p.binary_exponent);
          right = times(bound);
        }
        const int order = compare(left, right);
        if (bound == p.significand) {
          ASSERT_GE(order, 0) << q;
          if (p.exact) {
            ASSERT_EQ(order, 0) << q;
          }
        } else {
          ASSERT_LT(order, 0) << q;
        }
      }
    }
    five_power.multiply_small(5);
  }
}

TEST(DecimalToBinary64, RandomInputsMatchStrtod) {
  DecimalSource whole_range(11, 27, kKeptDigitsSingleDouble, -360, 320);
  DecimalSource subnormals(12, 27, kKeptDigitsSingleDouble, -345, -300);
  DecimalSource long_inputs(13, 60, kKeptDigitsSingleDouble, -370, 320);
  DecimalSource short_inputs(14, 19, kKeptDigitsSingleDouble, -30, 30);
  for (DecimalSource* source : {&whole_range, &subnormals, &long_inputs, &short_inputs}) {
    for (int i = 0; i < scaled(40000); ++i) {
      const RandomDecimal input = source->next();
      expect_binary64(input.text, input.oracle);
    }
  }
}

TEST(DecimalToBinary128, RandomInputsMatchStrtoflt128) {
  DecimalSource whole_range(21, 54, kKeptDigitsQuad, -5030, 4940);
  DecimalSource subnormals(22, 54, kKeptDigitsQuad, -5020, -4900);
  DecimalSource long_inputs(23, 90, kKeptDigitsQuad, -5050, 4940);
  DecimalSource short_inputs(24, 38, kKeptDigitsQuad, -40, 40);
  for (DecimalSource* source : {&whole_range, &subnormals, &long_inputs, &short_inputs}) {
    for (int i = 0; i < scaled(30000); ++i) {
      const RandomDecimal input = source->next();
      expect_binary128(input.text, input.oracle);
    }
  }
}

// Halfway points with few enough digits to be kept whole, and the same
// points with a dropped non-zero digit, which must round up.
TEST(DecimalToBinary64, HalfwayPointsTieToEvenOrRoundUpWhenTruncated) {
  std::mt19937_64 rng(31);
  for (int i = 0; i < scaled(20000); ++i) {
    const u128 m = (u64{1} << 52) | (rng() & ((u64{1} << 52) - 1));
    const int e = static_cast<int>(rng() % 50) - 14;
    for (const char* suffix : {"", "00000000000000000000000000000", "000000000000000000000000000001",
                               "0000000000000000000000000000000000000000000000000009"}) {
      const std::string text = halfway_text(m, e, suffix);
      expect_binary64(text, oracle_text(text.substr(0, text.find('e')), std::stol(text.substr(text.find('e') + 1)),
                                        kKeptDigitsSingleDouble));
    }
  }
}

// Numbers of at most 19 digits are rounded by short routes that must give
// way to the exact comparison near a halfway point: halfway points short
// enough to be written in 19 digits (exact and inexact powers of five), and
// their neighbours one unit of the last digit away, as integers, as decimal
// fractions and scaled by powers of ten far from 1.
TEST(DecimalToBinary64, ShortNumbersNearHalfwayPoints) {
  std::mt19937_64 rng(33);
  int short_cases = 0;
  for (int i = 0; i < scaled(20000); ++i) {
    const int width = 1 + static_cast<int>(rng() % 53);  // the halfway point's bits vary in length
    const u128 m = (u64{1} << (width - 1)) | (rng() & ((u64{1} << (width - 1)) - 1));
    const int e = static_cast<int>(rng() % 16) - 3;
    const std::string text = halfway_text(m, e, "");
    const std::size_t mark = text.find('e');
    const std::string digits = text.substr(0, mark);
    if (digits.size() > 19) continue;
    ++short_cases;
    const long exponent = std::stol(text.substr(mark + 1));
    const u64 value = std::stoull(digits);
    for (const long shift : {0L, 150L, -150L}) {
      for (const u64 near : {value - 1, value, value + 1}) {
        const std::string written = std::to_string(near) + "e" + std::to_string(exponent + shift);
        expect_binary64(written, oracle_text(std::to_string(near), exponent + shift, kKeptDigitsSingleDouble));
      }
    }
  }
  EXPECT_GT(short_cases, scaled(20000) / 4);
}

// The short routes of binary64 (hardware division, the one-multiply
// product and its two-multiply fallback) against the general route they
// stand in for, on numbers of up to 19 digits over the whole exponent range
// and beyond it. About one in 340 lands in the one-multiply route's
// fallback window.
TEST(DecimalToBinary64, ShortRoutesAgreeWithTheGeneralRoute) {
  std::mt19937_64 rng(35);
  for (int i = 0; i < scaled(300000); ++i) {
    DecimalNumber number;
    const int digits = 1 + static_cast<int>(rng() % 19);
    number.head = rng() % kPowersOfTen[digits];
    if (number.head == 0) continue;
    number.digit_count = 1;
    while (number.digit_count < 19 && kPowersOfTen[number.digit_count] <= number.head) ++number.digit_count;
    number.exponent = static_cast<std::int64_t>(rng() % 700) - 360;
    number.negative = (rng() & 1) != 0;
    double fast = 0, general = 0;
    const bool fast_ok = decimal_to_binary64(number, fast);
    ASSERT_EQ(fast_ok, general_decimal_to_binary64(number, general)) << number.head << "e" << number.exponent;
    if (fast_ok) {
      ASSERT_EQ(std::bit_cast<u64>(fast), std::bit_cast<u64>(general)) << number.head << "e" << number.exponent;
    }
  }
}

// Numbers of more than 19 digits whose first 19 leave the rounding open:
// digit 20 onwards decides. Ties of 20 to 22 digits between binary64
// neighbours above 2^64 and 2^70, the numbers one unit of the last digit
// away, and the tie followed by more digits, kept (up to 27) or dropped.
TEST(DecimalToBinary64, DigitTwentyOnwardsDecides) {
  struct Case {
    const char* text;
    const char* expected;  // a hexadecimal float, exact
  };
  const Case cases[] = {
      {"18446744073709553664", "0x1p64"},                    // 2^64 + 2^11: a tie, to even
      {"18446744073709553663", "0x1p64"},                    // below the tie
      {"18446744073709553665", "0x1.0000000000001p64"},      // above the tie
      {"1.8446744073709553664e19", "0x1p64"},                // the tie with a point
      {"18446744073709553664.0000001", "0x1.0000000000001p64"},  // above it in digit 27
      {"18446744073709553663.9999999", "0x1p64"},            // below it in digit 27
      {"184467440737095536640000000001e-10", "0x1.0000000000001p64"},  // a dropped digit lifts the tie
      {"184467440737095536630000000009e-10", "0x1p64"},      // a dropped digit stays below it
      {"1180591620717411434496", "0x1p70"},                  // 2^70 + 2^17: a tie, to even
      {"1180591620717411434497", "0x1.0000000000001p70"},
      {"1180591620717411696640", "0x1.0000000000002p70"},    // a tie above an odd neighbour: up
      {"1180591620717411696639", "0x1.0000000000001p70"},
      {"-1180591620717411696640", "-0x1.0000000000002p70"},
  };
  for (const Case& c : cases) {
    const DecimalNumber number = parse(c.text, kKeptDigitsSingleDouble);
    double actual = 0;
    ASSERT_TRUE(decimal_to_binary64(number, actual)) << c.text;
    EXPECT_EQ(std::bit_cast<u64>(actual), std::bit_cast<u64>(std::strtod(c.expected, nullptr))) << c.text;
  }
}

// The route of numbers of more than 19 digits, which decides from their
// first 19, against the general route it stands in for: binary64 halfway
// points cut to 20 to 27 digits and moved by one unit of the last digit
// (their first 19 digits leave the rounding open), with and without a
// dropped digit, and random long numbers over the whole exponent range.
TEST(DecimalToBinary64, LongRouteAgreesWithTheGeneralRoute) {
  std::mt19937_64 rng(36);
  const auto expect_same = [](const std::string& text) {
    const DecimalNumber number = parse(text, kKeptDigitsSingleDouble);
    double routed = 0, general = 0;
    const bool finite = decimal_to_binary64(number, routed);
    ASSERT_EQ(finite, general_decimal_to_binary64(number, general)) << text;
    if (finite) {
      ASSERT_EQ(std::bit_cast<u64>(routed), std::bit_cast<u64>(general)) << text;
    }
  };
  for (int i = 0; i < scaled(20000); ++i) {
    const u128 m = (u64{1} << 52) | (rng() & ((u64{1} << 52) - 1));
    const int e = static_cast<int>(rng() % 2045) - 1074;  // from the least normals to near overflow
    const std::string tie = halfway_text(m, e, "");
    const std::size_t mark = tie.find('e');
    const std::string digits = tie.substr(0, mark);
    const long exponent = std::stol(tie.substr(mark + 1));
    const std::size_t length = 20 + rng() % 8;
    if (digits.size() <= length) continue;
    const long cut_exponent = exponent + static_cast<long>(digits.size() - length);
    std::string cut = digits.substr(0, length);
    for (const int step : {0, 1, -1}) {
      std::string near = cut;
      if (step == 1 && near.back() != '9') ++near.back();
      if (step == -1 && near.back() != '0') --near.back();
      expect_same(near + "e" + std::to_string(cut_exponent));
      expect_same(near + "00000001e" + std::to_string(cut_exponent - 8));  // past the kept 27 when long
    }
  }
  DecimalSource random_long(37, 27, kKeptDigitsSingleDouble, -360, 320);
  for (int i = 0; i < scaled(100000); ++i) expect_same(random_long.next().text);
}

TEST(DecimalToBinary128, HalfwayPointsTieToEvenOrRoundUpWhenTruncated) {
  std::mt19937_64 rng(32);
  for (int i = 0; i < scaled(5000); ++i) {
    const u128 m = (u128{1} << 112) | (((static_cast<u128>(rng()) << 64) | rng()) & ((u128{1} << 112) - 1));
    const int e = static_cast<int>(rng() % 90) - 24;
    for (const char* suffix : {"", "00000000000000000000000000000000000000000000000000000000",
                               "000000000000000000000000000000000000000000000000000000001"}) {
      const std::string text = halfway_text(m, e, suffix);
      expect_binary128(text, oracle_text(text.substr(0, text.find('e')), std::stol(text.substr(text.find('e') + 1)),
                                         kKeptDigitsQuad));
    }
  }
}

// Exact binary128 ties among numbers of at most 19 digits: W * 5^q odd and
// 114 bits long lies halfway between two binary128 values, and W * 10^q
// (and W * 2^a * 10^q) must round to even through the exact-power product.
// Their neighbours W + 2 are no ties and round to nearest.
TEST(DecimalToBinary128, ShortExactTiesRoundToEven) {
  std::mt19937_64 rng(34);
  for (int i = 0; i < scaled(4000); ++i) {
    const int q = 22 + static_cast<int>(rng() % 27);  // 5^q between 2^51 and 2^112
    u128 five = 1;
    for (int k = 0; k < q; ++k) five *= 5;
    const u128 low = (u128{1} << 113) / five + 1, high = (u128{1} << 114) / five;
    u64 w = static_cast<u64>(low + (static_cast<u128>(rng()) % (high - low)));
    w |= 1;
    if (w * five >> 113 != 1 || w > 9'999'999'999'999'999'999ull) continue;
    for (const u64 near : {w, w + 2}) {
      for (const int twos : {0, 3}) {
        if ((near << twos) > 9'999'999'999'999'999'999ull) continue;
        const std::string text = std::to_string(near << twos) + "e" + std::to_string(q);
        expect_binary128(text, text);
      }
    }
  }
}

// The processor's flush-to-zero and denormals-are-zero, on in the dialogue,
// change neither binary64 nor binary128 results, subnormals included.
TEST(DecimalToBinary, ResultsDoNotDependOnFlushToZero) {
  DecimalSource source(61, 27, kKeptDigitsQuad, -340, 40);
  for (int i = 0; i < scaled(20000); ++i) {
    const DecimalNumber number = parse(source.next().text, kKeptDigitsQuad);
    double dual[2] = {};
    Binary128 quad[2] = {};
    for (const bool flush : {false, true}) {
      FlushToZero mode(flush);
      decimal_to_binary64(number, dual[flush]);
      decimal_to_binary128(number, quad[flush]);
    }
    ASSERT_EQ(std::bit_cast<u64>(dual[0]), std::bit_cast<u64>(dual[1]));
    ASSERT_TRUE(same_bits(quad[0], quad[1]));
  }
}

// Boundaries of both formats as one table: the oracle decides.
TEST(DecimalToBinary, FormatBoundariesMatchTheOracles) {
  for (const char* text :
       {"2.4703282292062327e-324", "2.4703282292062328e-324", "4.9406564584124654e-324",
        "2.2250738585072011e-308", "2.2250738585072014e-308", "2.225073858507201136057409796709131975934e-308",
        "1.7976931348623157e308", "1.7976931348623158e308", "1.797693134862315807937289714053e308",
        "9007199254740993", "9007199254740993.000000000000000000000000001", "1e23", "8.98846567431158e307",
        "1.18973149535723176508575932662800702e4932", "1.189731495357231765085759326628007016e4932",
        "3.36210314311209350626267781732175260e-4932", "6.4751751194380251109244389582276465524996e-4966",
        "3.2375875597190125554622194791138232762498e-4966", "3.2375875597190125554622194791138232763e-4966",
        // Between a quarter and a half of the least subnormal: decided by the
        // exact comparison, with the longest powers of five of each format.
        "2.00000000000000000000000001e-324", "2.47032822920623272088284396434110686182529901307162382212792841250337753635104375932649918180817996189898282347722858865463328355177969898199387398005390939063150356595155702263922908583924491051844359318028499365361525003193704576782492193656236698636584807570015857692699037063119282795585513329278343384093519780155312465972635795746227664652728272200563740064854999770965994704540208281662262378573934507363390079677619305775067401763246736009689513405355374585166611342237666786041621596804619144672918403005300575308490487653917113865916462395249126236538818796362393732804238910186723484976682350898633885879256283027559956575244555072551893136908362547791869486679949683240497058210285131854513962138377228261454376934125320985913276672363281255e-324",
        "2.000000000000000000000000000000000000000000000000000001e-4966"}) {
    const std::string oracle = text;
    const std::size_t e = oracle.find('e');
    std::string digits = e == std::string::npos ? oracle : oracle.substr(0, e);
    const long exponent = e == std::string::npos ? 0 : std::stol(oracle.substr(e + 1));
    const std::size_t point = digits.find('.');
    long scale = 0;
    if (point != std::string::npos) {
      scale = -static_cast<long>(digits.size() - point - 1);
      digits.erase(point, 1);
    }
    expect_binary64(text, oracle_text(digits, exponent + scale, kKeptDigitsSingleDouble));
    expect_binary128(text, oracle_text(digits, exponent + scale, kKeptDigitsQuad));
  }
}

// binary32 through binary64 steps, written plainly: digit groups of nine,
// the power of ten read by strtod, the hardware conversion to float (with
// flush-to-zero off, so that it has gradual underflow).
float reference_binary32(const DecimalNumber& n) {
  if (n.digit_count == 0) return n.negative ? -0.0f : 0.0f;
  const std::string digits = n.digit_count <= DecimalNumber::kHeadDigits
                                 ? std::to_string(n.head)
                                 : std::string(n.digits.data(), static_cast<std::size_t>(n.digit_count));
  double v = 0;
  for (int from = 0; from < n.digit_count; from += 9) {
    const int to = std::min(from + 9, n.digit_count);
    double group = 0;
    for (int i = from; i < to; ++i) group = group * 10 + (digits[static_cast<std::size_t>(i)] - '0');
    v = from == 0 ? group : v * std::pow(10.0, to - from) + group;
  }
  const auto power = [](long k) { return std::strtod(("1e" + std::to_string(k)).c_str(), nullptr); };
  const double p = n.exponent >= -46 ? power(n.exponent) : power(-46) * power(n.exponent + 46);
  const float f = static_cast<float>(v * p);
  return n.negative ? -f : f;
}


TEST(DecimalToBinary32, MatchesTheBinary64StepsWithFlushToZeroOnAndOff) {
  DecimalSource source(41, 30, kKeptDigitsSingleDouble, -80, 45);
  for (int i = 0; i < scaled(50000); ++i) {
    const RandomDecimal input = source.next();
    const DecimalNumber number = parse(input.text, kKeptDigitsSingleDouble);
    const float expected = reference_binary32(number);
    for (const bool flush : {false, true}) {
      FlushToZero mode(flush);
      float actual = 0;
      const bool finite = decimal_to_binary32(number, actual);
      if (std::isinf(expected)) {
        EXPECT_FALSE(finite) << input.text;
      } else {
        ASSERT_TRUE(finite) << input.text;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(actual), std::bit_cast<std::uint32_t>(expected))
            << input.text << (flush ? " flush-to-zero" : "");
      }
    }
  }
}

// Every 9-digit rendering of a binary32 value reads back as that value.
TEST(DecimalToBinary32, NineDigitRenderingsRoundTrip) {
  const std::uint32_t stride = long_tests() ? 101 : 9973;
  for (std::uint64_t bits = 1; bits < 0x7F800000u; bits += stride) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    char text[32];
    std::snprintf(text, sizeof text, "%.8e", static_cast<double>(value));
    const DecimalNumber number = parse(text, kKeptDigitsSingleDouble);
    float actual = 0;
    {
      FlushToZero mode(true);  // the rendering above needs the subnormal inputs intact
      ASSERT_TRUE(decimal_to_binary32(number, actual)) << text;
    }
    ASSERT_EQ(std::bit_cast<std::uint32_t>(actual), bits) << text;
  }
}

// Just above the halfway point between 1 and 1 + 2^-23: the binary64 value
// is the halfway point itself, which ties to even, whereas the correctly
// rounded result (strtof) is 1 + 2^-23.
TEST(DecimalToBinary32, NearATieTheBinary64StepsDecideNotCorrectRounding) {
  const char* text = "1.000000059604644775390626";
  float actual = 0;
  ASSERT_TRUE(decimal_to_binary32(parse(text, kKeptDigitsSingleDouble), actual));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(actual), 0x3F800000u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(std::strtof(text, nullptr)), 0x3F800001u);
}

TEST(DecimalToBinary32, PowersOfTenAreTheNearestBinary64) {
  for (int k = -46; k <= 38; ++k) {
    EXPECT_EQ(binary64_power_of_ten(k), std::strtod(("1e" + std::to_string(k)).c_str(), nullptr)) << k;
  }
}

}  // namespace
}  // namespace fpsum::decimal
