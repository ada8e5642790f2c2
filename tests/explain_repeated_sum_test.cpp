// SPDX-License-Identifier: MIT
// Many additions in a row: the classic cases, and a differential run over
// random x, a and counts up to 10^6 in all five formats with flush-to-zero
// on and off. The plain sum's closed form is held to a plain loop of the
// same operations, the compensated sum to the textbook loop written with the
// compiler's (or libgcc's) own arithmetic, and both errors to the exact
// difference computed with GMP.

#include <gtest/gtest.h>
#include <gmpxx.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <quadmath.h>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "explain/model/repeated_sum.hpp"
#include "explain/model/small_formats.hpp"
#include "fpkernel/fp_mode.hpp"
#include "mode_scope.hpp"

namespace fpsum::explain {
namespace {

// --- The classic cases and the edges ------------------------------------------

class DialogueMode : public ::testing::Test {
 protected:
  void SetUp() override {
    fpmode::set_startup_mode();
    fpmode::enable_flush_and_denormals_are_zero();
  }
  void TearDown() override { fpmode::set_startup_mode(); }
};

using RepeatedSumCases = DialogueMode;

TEST_F(RepeatedSumCases, SingleCounterStuckAt2To24) {
  const RepeatedSum<float> sum = repeated_sum(0.0f, 1.0f, 100'000'000);
  EXPECT_EQ(sum.naive.final_value, 16777216.0f);
  ASSERT_TRUE(sum.naive.stall.has_value());
  EXPECT_EQ(sum.naive.stall->step, 16777217u);
  EXPECT_EQ(sum.naive.stall->value, 16777216.0f);
  EXPECT_EQ(sum.naive.stall->reason, StallReason::TieToEven);
  EXPECT_EQ(sum.naive.stall->gap_exponent, 1);
  ASSERT_EQ(sum.naive.stretches.size(), 2u);
  EXPECT_EQ(sum.naive.stretches[0].steps, 16777216u);
  EXPECT_FALSE(sum.naive.stretches[0].rounded);
  EXPECT_EQ(sum.naive.stretches[1].increment, Dyadic{});
  EXPECT_TRUE(sum.naive.stretches[1].rounded);
  EXPECT_EQ(decimal_expansion(sum.exact), "100000000");
  // -83222784 in units of 8 (the last place of 10^8's binade).
  EXPECT_EQ(sum.naive_error.ulp_exponent, 3);
  EXPECT_EQ(decimal_expansion(sum.naive_error.in_ulps), "-10402848");
  EXPECT_EQ(sum.naive_error.ulps.digits, "104028");
  EXPECT_EQ(sum.naive_error.ulps.exponent, 7);
  EXPECT_TRUE(sum.naive_error.ulps.negative);
  EXPECT_FALSE(sum.naive_error.ulps.exact);
  EXPECT_EQ(sum.naive_error.relative.digits, "832228");
  EXPECT_EQ(sum.naive_error.relative.exponent, -1);
  // Neumaier's c is a binary32 too: it stalls at 2^24 as well.
  EXPECT_EQ(sum.compensated.run, CompensatedRun::Complete);
  EXPECT_EQ(sum.compensated.final_value, 33554432.0f);
  EXPECT_GT(sum.compensated.settled_at, 33554432u);
}

TEST_F(RepeatedSumCases, DoubleTenthTenMillionTimes) {
  const RepeatedSum<double> sum = repeated_sum(0.0, 0.1, 10'000'000);
  EXPECT_EQ(sum.naive.final_value, 999999.9998389754);
  EXPECT_FALSE(sum.naive.stall.has_value());
  EXPECT_EQ(sum.compensated.final_value, 1000000.0);
  EXPECT_EQ(decimal_expansion(sum.exact), "1000000.000000000055511151231257827021181583404541015625");
  EXPECT_EQ(sum.compensated_error.ulps.digits, "476837");  // -0.476837 of a unit of 2^-33
  EXPECT_EQ(sum.compensated_error.ulps.exponent, -1);
  // Each stretch past the first few adds one rounded increment, from 0.2 on.
  EXPECT_FALSE(sum.naive.stretches[0].rounded);
  EXPECT_TRUE(sum.naive.stretches[1].rounded);
  EXPECT_EQ(sum.naive.stretches.back().increment, (Dyadic{false, 858993459, -33}));
}

TEST_F(RepeatedSumCases, BFloat16Absorbs1In256) {
  const BFloat16 x{0x4380}, a{0x3F80};
  const RepeatedSum<BFloat16> sum = repeated_sum(x, a, 1000);
  EXPECT_EQ(sum.naive.final_value.bits, 0x4380);
  ASSERT_TRUE(sum.naive.stall.has_value());
  EXPECT_EQ(sum.naive.stall->step, 1u);
  EXPECT_EQ(sum.naive.stall->reason, StallReason::TieToEven);
  EXPECT_EQ(decimal_expansion(sum.exact), "1256");
  EXPECT_TRUE(sum.mode.gradual());
}

// The closed form at a huge count agrees with itself restarted 1000 steps
// earlier and continued by the real operation.
template <class T>
void expect_restartable(const T& x, const T& a, std::uint64_t count) {
  const SumMode mode = probe_sum_mode<T>();
  T s = naive_running_value(x, a, count - 1000, mode);
  for (int i = 0; i < 1000; ++i) s = SumArithmetic<T>::add(s, a);
  EXPECT_TRUE(SumFormat<T>::same(s, naive_running_value(x, a, count, mode))) << count;
}

TEST_F(RepeatedSumCases, HugeCountsAgreeWithTheLoopRestarted) {
  for (const std::uint64_t count : {std::uint64_t{1'000'000'000'000}, std::uint64_t{123'456'789'012'345}, kMaxRepeatCount}) {
    expect_restartable(0.0, 0.1, count);
    expect_restartable(1e30, -1e14, count);  // down through zero and up the other side
    expect_restartable(0.0f, 1e-30f, count);
    expect_restartable(b128::kPositiveZero, Binary128::from_words(0x3FFB9999, 0x99999999, 0x99999999, 0x9999999A), count);
    expect_restartable(Half{0x0001}, Half{0x0001}, count);
  }
}

TEST_F(RepeatedSumCases, StallReasons) {
  // a zero, or a subnormal read as zero in the dialogue's mode.
  EXPECT_EQ(repeated_sum(1.0f, 0.0f, 10).naive.stall->reason, StallReason::AddendZero);
  const RepeatedSum<float> subnormal = repeated_sum(1.0f, 1e-40f, 10);
  EXPECT_EQ(subnormal.naive.stall->reason, StallReason::AddendZero);
  EXPECT_EQ(subnormal.a_read, 0.0f);
  EXPECT_TRUE(subnormal.mode.denormals_are_zero && subnormal.mode.flush_to_zero);
  // From 2^24 down the gap is 1: -0.5 is half of it and 2^24 is even.
  const RepeatedSum<float> down = repeated_sum(16777216.0f, -0.5f, 10);
  EXPECT_EQ(down.naive.stall->reason, StallReason::TieToEven);
  EXPECT_EQ(down.naive.stall->gap_exponent, 0);
  const RepeatedSum<double> below = repeated_sum(1.0, 1e-17, 10);
  EXPECT_EQ(below.naive.stall->reason, StallReason::BelowHalfGap);
  EXPECT_EQ(below.naive.stall->gap_exponent, -52);
  const RepeatedSum<double> infinite = repeated_sum(HUGE_VAL, 1.0, 10);
  EXPECT_EQ(infinite.naive.stall->reason, StallReason::NotFinite);
  EXPECT_FALSE(infinite.exact_defined);
  EXPECT_FALSE(infinite.naive_error.defined);
  // Overflow: infinity after the real step, then it stays.
  const RepeatedSum<Half> overflow = repeated_sum(Half{0x7BFF}, Half{0x7BFF}, 5);
  EXPECT_EQ(overflow.naive.final_value.bits, 0x7C00);
  EXPECT_EQ(overflow.naive.stall->step, 2u);
  EXPECT_FALSE(overflow.naive_error.defined);
}

TEST_F(RepeatedSumCases, GradualModeKeepsSubnormalAddends) {
  fpmode::set_startup_mode();
  const RepeatedSum<float> sum = repeated_sum(0.0f, 1e-45f, 1000);  // the smallest subnormal
  EXPECT_FALSE(sum.naive.stall.has_value());
  EXPECT_EQ(std::bit_cast<std::uint32_t>(sum.naive.final_value), 1000u);
  EXPECT_TRUE(sum.mode.gradual());
}

TEST_F(RepeatedSumCases, CompensatedLimitAndSettling) {
  const CompensatedSum<double> beyond = compensated_running_sum(1.0, 0.1, 1'000'000, 1000);
  EXPECT_EQ(beyond.run, CompensatedRun::NotRun);
  EXPECT_EQ(beyond.steps_run, 1000u);
  EXPECT_EQ(beyond.limit, 1000u);
  // A 16-bit sum settles within 2^17 steps: every count is answered.
  std::vector<CompensatedSample<Half>> sampled;
  const CompensatedSum<Half> settled =
      compensated_running_sum(Half{0}, Half{0x3C00}, kMaxRepeatCount, kCompensatedLimit<Half>, {10, 5000, kMaxRepeatCount}, &sampled);
  EXPECT_EQ(settled.run, CompensatedRun::Complete);
  EXPECT_LE(settled.settled_at, 1u << 17);
  EXPECT_EQ(settled.final_value.bits, 0x6C00);  // 2048 + 2048
  ASSERT_EQ(sampled.size(), 3u);
  EXPECT_EQ(sampled[0].value.bits, 0x4900);  // 10
  EXPECT_EQ(sampled[2].value.bits, 0x6C00);
}

TEST(SignificantQuotient, RoundsToNearestEven) {
  const auto value = [](std::uint64_t integer, int exponent) {
    ExactValue v;
    v.magnitude = ExactMagnitude(integer);
    v.exponent = exponent;
    return v;
  };
  struct Row {
    std::uint64_t numerator;
    int numerator_exponent;
    std::uint64_t denominator;
    int count;
    const char* digits;
    int exponent;
    bool exact;
  };
  const Row rows[] = {
      {1, 0, 3, 6, "333333", -1, false},         {2, 0, 8, 6, "250000", -1, true},
      {125, -2, 100, 2, "31", -1, false},        // 0.3125: a quarter of the last digit left
      {5, 0, 2, 1, "2", 0, false},               // 2.5 -> 2, the tie to even
      {15, 0, 2, 1, "8", 0, false},              // 7.5 -> 8
      {19999995, 0, 10000000, 6, "200000", 0, false},  // 1.9999995 carries into a new first digit
      {1, 200, 1, 3, "161", 60, false},          // 2^200 = 1.606...e60
  };
  for (const Row& row : rows) {
    const SignificantDecimal d =
        significant_quotient(value(row.numerator, row.numerator_exponent), value(row.denominator, 0), row.count);
    EXPECT_EQ(d.digits, row.digits) << row.numerator;
    EXPECT_EQ(d.exponent, row.exponent) << row.numerator;
    EXPECT_EQ(d.exact, row.exact) << row.numerator;
  }
}

// --- Exact values with GMP -------------------------------------------------

struct Big {
  mpz_class value;  // signed
  long exponent;
};

template <class T>
Big big_of(const T& x) {
  using Format = SumFormat<T>;
  const Pattern magnitude = Format::magnitude(x);
  const auto biased = static_cast<long>(magnitude >> Format::kFractionBits);
  Pattern significand = magnitude & (Format::kImplicitBit - 1);
  if (biased != 0) significand |= Format::kImplicitBit;
  mpz_class value;
  mpz_import(value.get_mpz_t(), 2, -1, sizeof(std::uint64_t), 0, 0,
             std::array<std::uint64_t, 2>{static_cast<std::uint64_t>(significand),
                                          static_cast<std::uint64_t>(significand >> 64)}
                 .data());
  if (Format::negative(x)) value = -value;
  return {value, (biased == 0 ? 1 : biased) - 1 + Format::kMinQuantum};
}

Big big_of_exact(const ExactValue& x) {
  mpz_class value;
  std::vector<std::uint64_t> limbs;
  for (std::size_t i = 0; i < x.magnitude.size(); ++i) limbs.push_back(x.magnitude.limb(i));
  if (!limbs.empty()) mpz_import(value.get_mpz_t(), limbs.size(), -1, sizeof(std::uint64_t), 0, 0, limbs.data());
  if (x.negative) value = -value;
  return {value, x.exponent};
}

Big aligned(const Big& x, long exponent) {
  mpz_class value = x.value;
  mpz_mul_2exp(value.get_mpz_t(), value.get_mpz_t(), static_cast<mp_bitcnt_t>(x.exponent - exponent));
  return {value, exponent};
}

Big add(const Big& x, const Big& y) {
  const long exponent = std::min(x.exponent, y.exponent);
  return {aligned(x, exponent).value + aligned(y, exponent).value, exponent};
}

bool equal(const Big& x, const Big& y) { return add(x, {-y.value, y.exponent}).value == 0; }

// num / den to `count` significant digits, ties to even, as digits and the
// power of ten of the first.
std::pair<std::string, int> significant(const Big& num, const Big& den, int count) {
  // |num / den| = (n / d) * 2^(num.exponent - den.exponent)
  mpz_class n = abs(num.value), d = abs(den.value);
  const long twos = num.exponent - den.exponent;
  if (twos >= 0) mpz_mul_2exp(n.get_mpz_t(), n.get_mpz_t(), twos); else mpz_mul_2exp(d.get_mpz_t(), d.get_mpz_t(), -twos);
  int power = static_cast<int>(mpz_sizeinbase(n.get_mpz_t(), 10)) - static_cast<int>(mpz_sizeinbase(d.get_mpz_t(), 10));
  // Find power with 10^power <= n/d < 10^(power+1).
  mpz_class ten = 10, scale;
  const auto at_least = [&](int k) {  // n/d >= 10^k
    mpz_pow_ui(scale.get_mpz_t(), ten.get_mpz_t(), static_cast<unsigned long>(std::abs(k)));
    return k >= 0 ? n >= d * scale : n * scale >= d;
  };
  while (!at_least(power)) --power;
  while (at_least(power + 1)) ++power;
  // q = round(n / d * 10^(count - 1 - power))
  const int shift = count - 1 - power;
  mpz_pow_ui(scale.get_mpz_t(), ten.get_mpz_t(), static_cast<unsigned long>(std::abs(shift)));
  mpz_class top = n, bottom = d;
  if (shift >= 0) top *= scale; else bottom *= scale;
  mpz_class q, r;
  mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), top.get_mpz_t(), bottom.get_mpz_t());
  const int order = cmp(2 * r, bottom);
  if (order > 0 || (order == 0 && mpz_odd_p(q.get_mpz_t()))) q += 1;
  std::string digits = q.get_str();
  if (static_cast<int>(digits.size()) > count) {  // 99..9 rounded up
    digits.pop_back();
    ++power;
  }
  return {digits, power};
}

// The unit of the exact value's binade, computed from its bit length.
template <class T>
long unit_of(const Big& exact) {
  if (exact.value == 0) return SumFormat<T>::kMinQuantum;
  const long leading = static_cast<long>(mpz_sizeinbase(exact.value.get_mpz_t(), 2)) - 1 + exact.exponent;
  return std::max<long>(leading + 1 - SumFormat<T>::kPrecision, SumFormat<T>::kMinQuantum);
}

template <class T>
void expect_error(const SumError& error, const T& result, const Big& exact, const std::string& where) {
  ASSERT_EQ(error.defined, SumFormat<T>::is_finite(result)) << where;
  if (!error.defined) return;
  const Big want = add(big_of(result), {-exact.value, exact.exponent});
  const long unit = unit_of<T>(exact);
  ASSERT_EQ(error.ulp_exponent, unit) << where;
  ASSERT_TRUE(equal(big_of_exact(error.error), want)) << where;
  ASSERT_TRUE(equal(big_of_exact(error.in_ulps), {want.value, want.exponent - unit})) << where;
  if (want.value != 0) {
    const auto [ulp_digits, ulp_power] = significant(want, {1, unit}, kErrorDigits);
    ASSERT_EQ(error.ulps.digits, ulp_digits) << where;
    ASSERT_EQ(error.ulps.exponent, ulp_power) << where;
    ASSERT_EQ(error.ulps.negative, want.value < 0) << where;
  }
  ASSERT_EQ(error.relative_defined, exact.value != 0) << where;
  if (error.relative_defined && want.value != 0) {
    const auto [digits, power] = significant(want, exact, kErrorDigits);
    ASSERT_EQ(error.relative.digits, digits) << where;
    ASSERT_EQ(error.relative.exponent, power) << where;
  }
}

// --- The textbook compensated loop with independent arithmetic -------------

template <class T>
struct Textbook;  // Value: the type the compiler or libgcc computes with

template <class T>
  requires std::is_floating_point_v<T>
struct Textbook<T> {
  using Value = T;
  static Value in(T x) { return x; }
  static T out(Value x) { return x; }
  static Value magnitude(Value x) { return std::fabs(x); }
};
template <>
struct Textbook<Binary128> {
  using Value = __float128;
  static Value in(const Binary128& x) { return std::bit_cast<__float128>(x); }
  static Binary128 out(Value x) { return std::bit_cast<Binary128>(x); }
  static Value magnitude(Value x) { return fabsq(x); }
};
#if defined(__FLT16_MANT_DIG__)
template <>
struct Textbook<Half> {
  using Value = _Float16;
  static Value in(Half x) { return std::bit_cast<_Float16>(x.bits); }
  static Half out(Value x) { return Half{std::bit_cast<std::uint16_t>(x)}; }
  static Value magnitude(Value x) { return x < 0 ? -x : x; }
};
#endif

template <class T>
concept HasTextbook = requires { typename Textbook<T>::Value; };

// The textbook loop's s + c after each requested step (increasing) and
// after the last; the format's own operations where the compiler has no
// arithmetic for it.
template <class T>
std::vector<T> textbook_compensated(const T& x, const T& a, std::uint64_t count, const std::vector<std::uint64_t>& samples) {
  std::vector<T> estimates;
  std::size_t next_sample = 0;
  const auto take = [&](std::uint64_t step, const auto& estimate) {
    while (next_sample < samples.size() && samples[next_sample] == step) {
      estimates.push_back(estimate());
      ++next_sample;
    }
  };
  if constexpr (HasTextbook<T>) {
    using B = Textbook<T>;
    using V = typename B::Value;
    const V av = B::in(a);
    V s = B::in(x), c = 0;
    for (std::uint64_t i = 1; i <= count; ++i) {
      const V t = s + av;
      if (B::magnitude(s) >= B::magnitude(av)) {
        c += (s - t) + av;
      } else {
        c += (av - t) + s;
      }
      s = t;
      take(i, [&] { return B::out(s + c); });
    }
    estimates.push_back(B::out(s + c));
  } else {
    using A = SumArithmetic<T>;
    T s = x, c = SumFormat<T>::value(0);
    for (std::uint64_t i = 1; i <= count; ++i) {
      const T t = A::add(s, a);
      c = A::add(c, A::magnitude_at_least(s, a) ? A::add(A::subtract(s, t), a) : A::add(A::subtract(a, t), s));
      s = t;
      take(i, [&] { return A::add(s, c); });
    }
    estimates.push_back(A::add(s, c));
  }
  return estimates;
}

template <class T>
bool same_or_both_nan(const T& x, const T& y) {
  return SumFormat<T>::same(x, y) || (SumFormat<T>::is_nan(x) && SumFormat<T>::is_nan(y));
}

// --- Random cases -----------------------------------------------------------

template <class T>
class CaseSource {
 public:
  explicit CaseSource(std::uint64_t seed) : random_(seed) {}

  T finite(int biased) {
    const Pattern fraction = sparse_or_dense() & (Format::kImplicitBit - 1);
    return Format::value((coin() ? Format::kSignBit : 0) | (static_cast<Pattern>(biased) << Format::kFractionBits) |
                         fraction);
  }

  // x anywhere; a a few binades above it down to a few below its last place,
  // sometimes a power of two (ties), a subnormal or zero.
  std::pair<T, T> operands() {
    const int biased_x = below(kMaxBiased);
    const T x = below(10) == 0 ? Format::value(coin() ? Format::kSignBit : 0) : finite(biased_x);
    const int distance = below(Format::kPrecision + 8) - 3;
    const int biased_a = std::clamp(biased_x - distance, 0, kMaxBiased - 1);
    T a = finite(biased_a);
    switch (below(8)) {
      case 0: a = Format::value(Format::pattern(a) & ~(Format::kImplicitBit - 1)); break;  // a power of two
      case 1: a = finite(0); break;                                                         // subnormal
      case 2: a = Format::value(Format::pattern(a) & Format::kSignBit); break;              // zero
      default: break;
    }
    return {x, a};
  }

  std::uint64_t count() {
    return static_cast<std::uint64_t>(std::exp(std::uniform_real_distribution<double>(0, std::log(1e6))(random_)));
  }

 private:
  using Format = SumFormat<T>;
  static constexpr int kMaxBiased = (1 << Format::kExponentBits) - 1;
  int below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
  bool coin() { return (random_() & 1) != 0; }
  Pattern sparse_or_dense() {
    const Pattern dense = (static_cast<Pattern>(random_()) << 64) | random_();
    switch (below(3)) {
      case 0: return dense;
      case 1: return dense >> below(Format::kFractionBits + 1);  // a short significand
      default: return static_cast<Pattern>(1) << below(Format::kFractionBits);
    }
  }
  std::mt19937_64 random_;
};

// The exact increment s_k - s_(k-1) of two neighbouring sums, when it fits.
template <class T>
bool step_increment(const T& after, const T& before, Big& increment) {
  if (!SumFormat<T>::is_finite(after) || !SumFormat<T>::is_finite(before)) return false;
  increment = add(big_of(after), [&] { Big b = big_of(before); b.value = -b.value; return b; }());
  return true;
}

Big big_of_dyadic(const Dyadic& d) {
  mpz_class value;
  mpz_import(value.get_mpz_t(), 2, -1, sizeof(std::uint64_t), 0, 0,
             std::array<std::uint64_t, 2>{static_cast<std::uint64_t>(d.significand),
                                          static_cast<std::uint64_t>(d.significand >> 64)}
                 .data());
  return {d.negative ? -value : value, d.exponent};
}

// One case: the closed form against the loop, step by step.
template <class T>
void check_case(const T& x, const T& a, std::uint64_t count, std::uint64_t seed, const std::string& where) {
  const SumMode mode = probe_sum_mode<T>();
  std::vector<std::uint64_t> samples;
  for (std::uint64_t k = 1 + seed % 7; k <= count; k = k * 3 + 1) samples.push_back(k);
  const RepeatedSum<T> sum = repeated_sum(x, a, count, samples);
  // The plain loop of the same operations.
  std::vector<T> values{x};
  std::uint64_t stall = 0;
  for (std::uint64_t k = 1; k <= count; ++k) {
    values.push_back(SumArithmetic<T>::add(values.back(), a));
    if (stall == 0 && SumFormat<T>::same(values[k], values[k - 1])) stall = k;
  }
  ASSERT_TRUE(SumFormat<T>::same(sum.naive.final_value, values.back())) << where;
  ASSERT_EQ(sum.naive.stall.has_value(), stall != 0) << where;
  if (stall != 0) {
    ASSERT_EQ(sum.naive.stall->step, stall) << where;
    ASSERT_TRUE(SumFormat<T>::same(sum.naive.stall->value, values[stall])) << where;
  }
  // The stretches cover steps 1..count in order; each added its increment
  // at every step: checked end to end, and at up to 40 steps spread over it.
  std::uint64_t next = 1;
  for (const SumStretch<T>& stretch : sum.naive.stretches) {
    ASSERT_EQ(stretch.first_step, next) << where;
    ASSERT_TRUE(SumFormat<T>::same(stretch.start, values[next - 1])) << where;
    next += stretch.steps;
    ASSERT_TRUE(SumFormat<T>::same(stretch.end, values[next - 1])) << where;
    if (!stretch.increment_known) continue;
    const Big increment = big_of_dyadic(stretch.increment);
    Big total;
    ASSERT_TRUE(step_increment(stretch.end, stretch.start, total)) << where;
    ASSERT_TRUE(equal(total, {increment.value * mpz_class(std::to_string(stretch.steps)), increment.exponent})) << where;
    const std::uint64_t stride = stretch.steps / 40 + 1;
    for (std::uint64_t k = stretch.first_step; k < next; k += stride) {
      Big got;
      ASSERT_TRUE(step_increment(values[k], values[k - 1], got)) << where;
      ASSERT_TRUE(equal(got, increment)) << where << " step " << k;
    }
  }
  ASSERT_EQ(next, count + 1) << where;
  ASSERT_LE(sum.naive.single_steps, 4000u) << where;
  // The compensated sum and its samples against the textbook loop.
  ASSERT_EQ(sum.compensated.run, CompensatedRun::Complete) << where;
  const std::vector<T> textbook = textbook_compensated(x, a, count, samples);
  ASSERT_TRUE(same_or_both_nan(sum.compensated.final_value, textbook.back())) << where;
  ASSERT_EQ(sum.compensated_samples.size(), samples.size()) << where;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    ASSERT_EQ(sum.compensated_samples[i].step, samples[i]) << where;
    ASSERT_TRUE(same_or_both_nan(sum.compensated_samples[i].value, textbook[i])) << where << " at " << samples[i];
  }
  // Both errors against GMP.
  ASSERT_EQ(sum.mode.flush_to_zero, mode.flush_to_zero);
  if (!sum.exact_defined) return;
  const Big exact = add(big_of(x), {big_of(a).value * mpz_class(std::to_string(count)), big_of(a).exponent});
  ASSERT_TRUE(equal(big_of_exact(sum.exact), exact)) << where;
  expect_error(sum.naive_error, sum.naive.final_value, exact, where + " naive");
  expect_error(sum.compensated_error, sum.compensated.final_value, exact, where + " compensated");
}

template <class T>
void differential(const char* name, int cases) {
  for (const bool dialogue : {true, false}) {
    const ModeScope mode(dialogue);
    CaseSource<T> source(0x5EED5u + (dialogue ? 1 : 0));
    for (int i = 0; i < cases; ++i) {
      const auto [x, a] = source.operands();
      const std::uint64_t count = source.count();
      const std::string where = std::string(name) + (dialogue ? " flush" : " gradual") + " case " +
                                std::to_string(i) + " count " + std::to_string(count);
      check_case(x, a, count, static_cast<std::uint64_t>(i), where);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// Cases per format and flush setting; FPSUM_LONG_TESTS=1 runs ten times as many.
int cases(int normal) {
  const char* long_run = std::getenv("FPSUM_LONG_TESTS");
  return long_run != nullptr && long_run[0] == '1' ? 10 * normal : normal;
}

TEST(RepeatedSumDifferential, Single) { differential<float>("single", cases(150)); }
TEST(RepeatedSumDifferential, Double) { differential<double>("double", cases(150)); }
TEST(RepeatedSumDifferential, Quad) { differential<Binary128>("quad", cases(60)); }
TEST(RepeatedSumDifferential, Half) { differential<Half>("half", cases(100)); }
TEST(RepeatedSumDifferential, BFloat16) { differential<BFloat16>("bfloat16", cases(150)); }

}  // namespace
}  // namespace fpsum::explain
