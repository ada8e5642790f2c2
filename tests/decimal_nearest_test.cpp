// SPDX-License-Identifier: MIT
// Decimal to binary16, bfloat16 and binary32 rounded once, and the shortest
// round-trip digits, against exact GMP oracles and glibc.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "decimal/decimal_to_nearest.hpp"
#include "decimal/shortest_decimal.hpp"
#include "small_format_oracle.hpp"
#include "textio/number_token.hpp"

namespace {

using fpsum::BFloat16;
using fpsum::Half;
using fpsum::decimal::DecimalNumber;
namespace oracle = fpsum::testing_oracle;

bool long_tests() {
  const char* long_run = std::getenv("FPSUM_LONG_TESTS");
  return long_run != nullptr && long_run[0] == '1';
}

std::uint32_t bits_of(Half x) { return x.bits; }
std::uint32_t bits_of(BFloat16 x) { return x.bits; }
std::uint32_t bits_of(float x) { return std::bit_cast<std::uint32_t>(x); }

// A format under test: its oracle shape and the digits the scanner keeps for it.
template <class T>
struct Subject;
template <>
struct Subject<Half> {
  static constexpr oracle::Shape kShape = oracle::kBinary16;
  static constexpr int kKept = 27;
};
template <>
struct Subject<BFloat16> {
  static constexpr oracle::Shape kShape = oracle::kBFloat16;
  static constexpr int kKept = 54;
};
template <>
struct Subject<float> {
  static constexpr oracle::Shape kShape = oracle::kBinary32;
  static constexpr int kKept = 54;
};

// The converter on `digits`e`power`, through the dialogue's own number
// parser keeping `kept` digits, against the exact value of the whole text.
template <class T>
void expect_nearest(const std::string& digits, long power, bool negative, int kept) {
  const std::string text = (negative ? "-" : "") + digits + "e" + std::to_string(power);
  DecimalNumber number;
  ASSERT_EQ(fpsum::textio::parse_number(text, kept, number), fpsum::textio::TokenStatus::Ok) << text;
  const mpz_class value(digits);
  const std::uint32_t want =
      value == 0 ? (negative ? Subject<T>::kShape.sign_bit() : 0)
                 : oracle::round_decimal_to_pattern(negative, value, power, Subject<T>::kShape);
  T got{};
  const bool finite = fpsum::decimal::decimal_to_nearest(number, got);
  if ((want & (Subject<T>::kShape.sign_bit() - 1)) == Subject<T>::kShape.infinity()) {
    EXPECT_FALSE(finite) << text;
  } else {
    ASSERT_TRUE(finite) << text;
    ASSERT_EQ(bits_of(got), want) << text;
  }
}

// The decimal one unit of the last digit away from `digits` (a nonzero integer text).
std::string nudged(std::string digits, bool up) {
  mpz_class value(digits);
  value += up ? 1 : -1;
  return value.get_str();
}

// Halfway points of random patterns, exact and a hair either side of them:
// the one place where binary64 alone cannot decide. A halfway point with
// more significant digits than the scanner keeps cannot be told from its
// neighbourhood; such points must all lie below 2^`long_below`.
template <class T>
void near_halfway_points(int count, unsigned seed, long long_below) {
  constexpr oracle::Shape shape = Subject<T>::kShape;
  constexpr int kKept = Subject<T>::kKept;
  std::mt19937_64 random(seed);
  for (int i = 0; i < count; ++i) {
    const auto bits = static_cast<std::uint32_t>(random() % shape.infinity());
    const oracle::DecimalText h = oracle::halfway_above(bits, shape);
    if (static_cast<int>(h.digits.find_last_not_of('0') + 1) > kKept) {
      const oracle::Exact exact = oracle::exact_of_pattern(bits, shape);
      ASSERT_LE(exact.exponent + oracle::bit_length(exact.significand), long_below) << h.text();
      continue;
    }
    const bool negative = (random() & 1) != 0;
    expect_nearest<T>(h.digits, h.power, negative, kKept);                // the tie itself
    expect_nearest<T>(nudged(h.digits, true), h.power, negative, kKept);  // just above
    expect_nearest<T>(nudged(h.digits, false), h.power, negative, kKept); // just below
    expect_nearest<T>(h.digits + "0000000000000000000000001", h.power - 25, negative, kKept);
    expect_nearest<T>(nudged(h.digits, false) + "9999999999999999999999999999999", h.power - 31, negative, kKept);
  }
}

TEST(DecimalToNearest, Binary16NearHalfwayPoints) { near_halfway_points<Half>(40000, 16, -1000); }
TEST(DecimalToNearest, BFloat16NearHalfwayPoints) { near_halfway_points<BFloat16>(40000, 1616, -65); }
TEST(DecimalToNearest, Binary32NearHalfwayPoints) { near_halfway_points<float>(40000, 32, -42); }

// Random texts of up to 25 digits over each format's whole range and past
// it: overflow, underflow to zero, subnormals.
template <class T>
void random_texts(int count, unsigned seed, long min_power, long max_power) {
  std::mt19937_64 random(seed);
  for (int i = 0; i < count; ++i) {
    std::string digits(1, static_cast<char>('1' + random() % 9));
    const int length = static_cast<int>(random() % 25);
    for (int k = 0; k < length; ++k) digits += static_cast<char>('0' + random() % 10);
    const long power = min_power + static_cast<long>(random() % static_cast<unsigned long>(max_power - min_power));
    expect_nearest<T>(digits, power - length, (random() & 1) != 0, Subject<T>::kKept);
  }
}

TEST(DecimalToNearest, RandomTextsOverTheRange) {
  const int scale = long_tests() ? 20 : 1;
  random_texts<Half>(50000 * scale, 1, -10, 6);
  random_texts<BFloat16>(50000 * scale, 2, -42, 40);
  random_texts<float>(50000 * scale, 3, -47, 40);
}

TEST(DecimalToNearest, Edges) {
  expect_nearest<Half>("65504", 0, false, 27);    // largest finite
  expect_nearest<Half>("65519", 0, false, 27);    // below the overflow threshold
  expect_nearest<Half>("65520", 0, false, 27);    // the threshold is a tie: to infinity
  expect_nearest<Half>("0", 0, true, 27);         // -0
  expect_nearest<Half>("298023223876953125", -43, false, 27);  // 2^-25: a tie between 0 and the smallest subnormal
  expect_nearest<Half>("298023223876953126", -43, false, 27);  // just above: the smallest subnormal
  expect_nearest<BFloat16>("3395905812111340800000000000000000000000", 0, false, 54);  // threshold - something
  expect_nearest<BFloat16>("1", 400, false, 54);  // beyond binary64 too
  expect_nearest<BFloat16>("1", -400, true, 54);  // -0
  expect_nearest<BFloat16>("257", 0, false, 54);  // a tie: to 256
}

// --- Shortest round-trip digits ------------------------------------------

// The text of a ShortestDecimal, for the oracle.
std::string text_of(const fpsum::decimal::ShortestDecimal& d) {
  return std::to_string(d.digits) + "e" + std::to_string(d.exponent - d.count + 1);
}

// n-digit neighbours of a finite positive pattern, from its exact decimal
// expansion: the truncation and the truncation plus one unit.
template <class T>
bool some_n_digit_decimal_reads_back(std::uint32_t bits, int n) {
  constexpr oracle::Shape shape = Subject<T>::kShape;
  const oracle::Exact exact = oracle::exact_of_pattern(bits, shape);
  const oracle::DecimalText full = oracle::exact_decimal(mpz_class(exact.significand), exact.exponent);
  if (static_cast<int>(full.digits.size()) <= n) return true;
  const std::string cut = full.digits.substr(0, static_cast<std::size_t>(n));
  const long power = full.power + static_cast<long>(full.digits.size()) - n;
  const mpz_class below(cut);
  for (const mpz_class& candidate : {below, mpz_class(below + 1)}) {
    if (oracle::round_decimal_to_pattern(false, candidate, power, shape) == bits) return true;
  }
  return false;
}

// Every finite positive pattern: its shortest digits read back exactly,
// and no shorter decimal does.
template <class T>
void every_pattern_shortest() {
  constexpr oracle::Shape shape = Subject<T>::kShape;
  for (std::uint32_t bits = 1; bits < shape.infinity(); ++bits) {
    const fpsum::decimal::ShortestDecimal d = fpsum::decimal::shortest_decimal(T{static_cast<std::uint16_t>(bits)});
    ASSERT_EQ(oracle::round_decimal_to_pattern(false, mpz_class(static_cast<unsigned long>(d.digits)),
                                               d.exponent - d.count + 1, shape),
              bits)
        << text_of(d);
    ASSERT_NE(d.digits % 10, 0u) << text_of(d);
    if (d.count > 1) {
      ASSERT_FALSE(some_n_digit_decimal_reads_back<T>(bits, d.count - 1)) << text_of(d);
    }
  }
}

TEST(ShortestDecimal, EveryBinary16Value) { every_pattern_shortest<Half>(); }
TEST(ShortestDecimal, EveryBFloat16Value) { every_pattern_shortest<BFloat16>(); }

// glibc's shortest: the fewest %.*e digits that strtod reads back.
template <class T>
std::string glibc_shortest(T value, int max_digits) {
  char text[64];
  for (int n = 1;; ++n) {
    std::snprintf(text, sizeof text, "%.*e", n - 1, static_cast<double>(value));
    const T read = sizeof(T) == 4 ? static_cast<T>(std::strtof(text, nullptr)) : static_cast<T>(std::strtod(text, nullptr));
    if (read == value || n == max_digits) return text;
  }
}

// The digits of a %e text without point, exponent or trailing zeros.
std::string digits_of(const std::string& e_text) {
  std::string digits;
  for (char c : e_text.substr(0, e_text.find('e'))) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits.erase(digits.find_last_not_of('0') + 1);
}

template <class T, class Bits>
void against_glibc(int count, unsigned seed) {
  std::mt19937_64 random(seed);
  int shorter_than_glibc = 0;
  for (int i = 0; i < count; ++i) {
    T value = std::bit_cast<T>(static_cast<Bits>(random()));
    if (!std::isfinite(value) || value == 0) continue;
    value = std::fabs(value);
    const fpsum::decimal::ShortestDecimal d = fpsum::decimal::shortest_decimal(value);
    const std::string mine = text_of(d);
    const T read = sizeof(T) == 4 ? static_cast<T>(std::strtof(mine.c_str(), nullptr))
                                  : static_cast<T>(std::strtod(mine.c_str(), nullptr));
    ASSERT_EQ(std::bit_cast<Bits>(read), std::bit_cast<Bits>(value)) << mine;
    const std::string theirs = digits_of(glibc_shortest(value, fpsum::decimal::kRoundTripDigits<T>));
    ASSERT_LE(d.count, static_cast<int>(theirs.size())) << mine << " vs " << theirs;
    if (d.count == static_cast<int>(theirs.size())) {
      ASSERT_EQ(std::to_string(d.digits), theirs) << mine;
    } else {
      ++shorter_than_glibc;  // glibc's nearest n digits missed, the other n-digit neighbour reads back
    }
  }
  EXPECT_LT(shorter_than_glibc, count / 100);
}

TEST(ShortestDecimal, Binary64AgainstGlibc) { against_glibc<double, std::uint64_t>(long_tests() ? 2000000 : 100000, 64); }
TEST(ShortestDecimal, Binary32AgainstGlibc) { against_glibc<float, std::uint32_t>(long_tests() ? 2000000 : 100000, 32); }

TEST(ShortestDecimal, Examples) {
  struct Row {
    double value;
    std::uint64_t digits;
    int exponent;
  };
  const Row rows[] = {{0.1, 1, -1}, {1e23, 1, 23}, {5e-324, 5, -324}, {1.7976931348623157e308, 17976931348623157, 308},
                      {9007199254740993.0, 9007199254740992, 15}, {0.3, 3, -1}};
  for (const Row& row : rows) {
    const auto d = fpsum::decimal::shortest_decimal(row.value);
    EXPECT_EQ(d.digits, row.digits) << row.value;
    EXPECT_EQ(d.exponent, row.exponent) << row.value;
  }
  const auto power = fpsum::decimal::shortest_decimal(std::ldexp(1.0, -1074 + 52 + 900));  // a power of two
  EXPECT_FALSE(power.negative);
  const auto zero = fpsum::decimal::shortest_decimal(-0.0);
  EXPECT_TRUE(zero.negative);
  EXPECT_EQ(zero.digits, 0u);
}

}  // namespace
