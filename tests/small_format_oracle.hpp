// SPDX-License-Identifier: MIT
// Test oracles for the 16-bit formats (and any narrow IEEE binary format):
// values read from bit patterns into exact integers, and exact values
// rounded once to a pattern, written independently of the kernel: the
// kernel aligns with guard and sticky bits, this divides exactly. The
// integer type is an unsigned built-in or GMP's mpz_class.
#pragma once

#include <gmpxx.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fpsum::testing_oracle {

// An IEEE binary interchange format by its widths.
struct Shape {
  int exponent_bits;
  int fraction_bits;
  long bias() const { return (1L << (exponent_bits - 1)) - 1; }
  long min_quantum() const { return 1 - bias() - fraction_bits; }  // last place of the subnormals
  long max_quantum() const { return bias() - fraction_bits; }      // last place of the top binade
  std::uint32_t sign_bit() const { return 1u << (exponent_bits + fraction_bits); }
  std::uint32_t infinity() const { return ((1u << exponent_bits) - 1) << fraction_bits; }
};

inline constexpr Shape kBinary16{5, 10};
inline constexpr Shape kBFloat16{8, 7};
inline constexpr Shape kBinary32{8, 23};

inline long bit_length(std::uint64_t x) { return 64 - __builtin_clzll(x | 1) - (x == 0 ? 1 : 0); }
inline long bit_length(const mpz_class& x) { return x == 0 ? 0 : static_cast<long>(mpz_sizeinbase(x.get_mpz_t(), 2)); }
inline bool is_odd(std::uint64_t x) { return (x & 1) != 0; }
inline bool is_odd(const mpz_class& x) { return mpz_odd_p(x.get_mpz_t()) != 0; }
inline std::uint32_t low_word(std::uint64_t x) { return static_cast<std::uint32_t>(x); }
inline std::uint32_t low_word(const mpz_class& x) { return static_cast<std::uint32_t>(mpz_get_ui(x.get_mpz_t())); }

// The pattern nearest magnitude * 2^exponent (magnitude > 0), ties to the
// even significand, with gradual underflow and overflow to infinity. The
// quantum is the last place the result can have; the significand is the
// exact quotient by it, rounded.
template <class Int>
std::uint32_t round_to_pattern(bool negative, const Int& magnitude, long exponent, Shape shape) {
  const long p = shape.fraction_bits + 1;
  long quantum = std::max(bit_length(magnitude) - 1 + exponent - shape.fraction_bits, shape.min_quantum());
  Int significand = magnitude;
  if (exponent >= quantum) {
    significand <<= static_cast<unsigned>(exponent - quantum);
  } else if (quantum - exponent > bit_length(magnitude)) {
    significand = 0;  // below half the last place
  } else {
    const auto places = static_cast<unsigned>(quantum - exponent);
    significand >>= places;
    Int shifted_back = significand;
    shifted_back <<= places;
    const Int rest = magnitude - shifted_back;
    Int half = 1;
    half <<= places - 1;
    if (rest > half || (rest == half && is_odd(significand))) significand += 1;
  }
  if (bit_length(significand) > p) {  // rounded up to 2^p: the next binade
    significand >>= 1;
    ++quantum;
  }
  const std::uint32_t sign = negative ? shape.sign_bit() : 0;
  if (quantum > shape.max_quantum()) return sign | shape.infinity();
  const std::uint32_t m = low_word(significand);
  const bool normal = bit_length(significand) == p;
  const auto biased = static_cast<std::uint32_t>(normal ? quantum - shape.min_quantum() + 1 : 0);
  return sign | (biased << shape.fraction_bits) | (m & ((1u << shape.fraction_bits) - 1));
}

// A finite pattern as sign, integer significand and the power of two of
// its last place.
struct Exact {
  bool negative;
  std::uint64_t significand;
  long exponent;
};

inline Exact exact_of_pattern(std::uint32_t bits, Shape shape) {
  const std::uint32_t fraction = bits & ((1u << shape.fraction_bits) - 1);
  const std::uint32_t biased = (bits >> shape.fraction_bits) & ((1u << shape.exponent_bits) - 1);
  const bool negative = (bits & shape.sign_bit()) != 0;
  if (biased == 0) return {negative, fraction, shape.min_quantum()};
  return {negative, fraction | (1u << shape.fraction_bits), static_cast<long>(biased) + shape.min_quantum() - 1};
}

inline bool is_finite_pattern(std::uint32_t bits, Shape shape) {
  return (bits & (shape.sign_bit() - 1)) < shape.infinity();
}

// The exact sum of two finite patterns rounded once; an exact zero is +0
// unless both operands are negative (then -0), as IEEE rounding to nearest has it.
inline std::uint32_t exact_sum_pattern(std::uint32_t a, std::uint32_t b, Shape shape) {
  const Exact x = exact_of_pattern(a, shape), y = exact_of_pattern(b, shape);
  const long exponent = std::min(x.exponent, y.exponent);
  mpz_class left = x.significand, right = y.significand;
  left <<= static_cast<unsigned>(x.exponent - exponent);
  right <<= static_cast<unsigned>(y.exponent - exponent);
  if (x.negative) left = -left;
  if (y.negative) right = -right;
  const mpz_class sum = left + right;
  if (sum == 0) return x.negative && y.negative ? shape.sign_bit() : 0;
  return round_to_pattern<mpz_class>(sum < 0, abs(sum), exponent, shape);
}

// The pattern nearest digits * 10^exponent10 (digits > 0). The quotient
// by the power of ten is taken with enough bits that its remainder, jammed
// into one more bit, lies at least two places below every rounding point.
inline std::uint32_t round_decimal_to_pattern(bool negative, const mpz_class& digits, long exponent10, Shape shape) {
  mpz_class numerator = digits, denominator = 1, ten = 10;
  mpz_class power;
  mpz_pow_ui(power.get_mpz_t(), ten.get_mpz_t(), static_cast<unsigned long>(exponent10 < 0 ? -exponent10 : exponent10));
  if (exponent10 >= 0) numerator *= power; else denominator = power;
  const long scale = std::max(3 - shape.min_quantum(),
                              shape.fraction_bits + 4 - (bit_length(numerator) - bit_length(denominator)));
  if (scale >= 0) numerator <<= static_cast<unsigned>(scale); else denominator <<= static_cast<unsigned>(-scale);
  mpz_class quotient, remainder;
  mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), numerator.get_mpz_t(), denominator.get_mpz_t());
  const mpz_class jammed = 2 * quotient + (remainder != 0 ? 1 : 0);
  return round_to_pattern<mpz_class>(negative, jammed, -scale - 1, shape);
}

// The exact decimal digits of magnitude * 2^exponent, as digits * 10^power.
struct DecimalText {
  std::string digits;
  long power;
  std::string text() const { return digits + "e" + std::to_string(power); }
};

inline DecimalText exact_decimal(const mpz_class& magnitude, long exponent) {
  mpz_class value = magnitude;
  if (exponent >= 0) {
    value <<= static_cast<unsigned>(exponent);
    return {value.get_str(), 0};
  }
  mpz_class five = 5, power;
  mpz_pow_ui(power.get_mpz_t(), five.get_mpz_t(), static_cast<unsigned long>(-exponent));
  value *= power;
  return {value.get_str(), exponent};
}

// The exact halfway point between a positive finite pattern and the next one up.
inline DecimalText halfway_above(std::uint32_t bits, Shape shape) {
  const Exact exact = exact_of_pattern(bits, shape);
  return exact_decimal(mpz_class(2 * exact.significand + 1), exact.exponent - 1);
}

// Runs body(first, last) over [0, count) split among the processor's
// threads, and collects up to `kept` failure texts that the bodies report.
class ParallelRun {
 public:
  static constexpr std::size_t kKept = 10;

  void report(std::string failure) {
    const std::lock_guard lock(mutex_);
    ++failures_;
    if (texts_.size() < kKept) texts_.push_back(std::move(failure));
  }
  std::uint64_t failures() const { return failures_; }
  const std::vector<std::string>& texts() const { return texts_; }

  void run(std::uint64_t count, const std::function<void(std::uint64_t, std::uint64_t)>& body) {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
      workers.emplace_back(body, count * t / threads, count * (t + 1) / threads);
    }
    for (std::thread& worker : workers) worker.join();
  }

 private:
  std::mutex mutex_;
  std::uint64_t failures_ = 0;
  std::vector<std::string> texts_;
};

}  // namespace fpsum::testing_oracle
