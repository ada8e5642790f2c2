// SPDX-License-Identifier: MIT
// Differential test of the Binary128 arithmetic against GCC's __float128
// (libgcc), in all four rounding directions, on operands biased toward the
// hard cases. NaN operands are left to the table tests: the oracle picks
// NaNs by a different rule.

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <tuple>

#include "fpkernel/binary128.hpp"

namespace {

using fpsum::Binary128;

// bit_cast needs both types to have the same size, so the same 128 bits reach the oracle and the
// kernel.
__float128 to_oracle(const Binary128& x) { return std::bit_cast<__float128>(x); }

Binary128 from_oracle(__float128 x) { return std::bit_cast<Binary128>(x); }

// This is the largest biased exponent of a finite binary128 value. All exponent bits set means
// infinity or NaN.
constexpr std::uint32_t kMaxFiniteExponent = 0x7FFE;
constexpr std::int32_t kBias = 16383;

// Operand pairs from a fixed seed, mixed from families that stress one
// corner of the kernel each.
class OperandSource {
 public:
  explicit OperandSource(std::uint64_t seed) : random_(seed) {}

  // Each call draws one of nine families with equal weight. In family 4 both exponents lie in
  // 0x7FF0..0x7FFE, near the top of the finite range, where sums and products overflow.
  std::pair<Binary128, Binary128> next() {
    switch (below(9)) {
      case 0: return {any_finite(), any_finite()};
      case 1: return close_exponents();
      case 2: return cancelling();
      case 3: return sparse_pair();
      case 4: return {make(coin(), 0x7FF0 + below(15), fraction()), make(coin(), 0x7FF0 + below(15), fraction())};
      case 5: return tiny_pair();
      case 6: return with_special();
      case 7: return close_significands();
      default: return product_near_limits();
    }
  }

 private:
  std::uint64_t bits() { return random_(); }
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(bits() % n); }
  bool coin() { return (bits() & 1) != 0; }

  // The sign goes to bit 127, the exponent to bits 112..126, and the fraction is masked to its 112
  // bits. biased is not masked, so callers keep it at most 0x7FFF. Binary128 is built as {low
  // word, high word}.
  static Binary128 make(bool negative, std::uint32_t biased, unsigned __int128 fraction) {
    const unsigned __int128 mask = (static_cast<unsigned __int128>(1) << 112) - 1;
    const unsigned __int128 value = (static_cast<unsigned __int128>(negative) << 127) |
                                    (static_cast<unsigned __int128>(biased) << 112) | (fraction & mask);
    return Binary128{static_cast<std::uint64_t>(value), static_cast<std::uint64_t>(value >> 64)};
  }
  static unsigned __int128 fraction_of(const Binary128& x) {
    return ((static_cast<unsigned __int128>(x.hi) << 64) | x.lo) & ((static_cast<unsigned __int128>(1) << 112) - 1);
  }

  // Dense random fractions, or sparse ones (few set bits) that make exact
  // results, ties and carries far more likely.
  unsigned __int128 fraction() {
    const unsigned __int128 dense = (static_cast<unsigned __int128>(bits()) << 64) | bits();
    switch (below(4)) {
      // Cases 0 and 1 give leading or trailing zero bits. make masks off whatever a left shift
      // leaves above bit 111.
      case 0: return dense >> below(112);                      // leading zeros
      case 1: return dense << below(112);                      // trailing zeros
      // << binds tighter than |, so this is one bit at a random place, ORed half the time with bit
      // 0.
      case 2: return static_cast<unsigned __int128>(1) << below(112) | (below(2) ? 0 : 1);  // one or two bits
      default: return dense;
    }
  }
  // Clamping keeps derived exponents in 0..0x7FFE. An offset can pile values onto zero/subnormal
  // exponents or the top binade, but it never yields infinity or NaN.
  std::uint32_t clamp_exponent(std::int64_t biased) {
    if (biased < 0) return 0;
    if (biased > kMaxFiniteExponent) return kMaxFiniteExponent;
    return static_cast<std::uint32_t>(biased);
  }
  // Biased exponent 0 is included, so zeros and subnormals occur here too.
  Binary128 any_finite() { return make(coin(), below(kMaxFiniteExponent + 1), fraction()); }

  std::pair<Binary128, Binary128> close_exponents() {
    const Binary128 a = any_finite();
    // delta lies in [-120, 120], covering significands that overlap and ones shifted wholly past
    // each other.
    const std::int64_t delta = static_cast<std::int64_t>(below(241)) - 120;
    return {a, make(coin(), clamp_exponent(a.biased_exponent() + delta), fraction())};
  }

  // b is a with a few low fraction bits changed, at the same or a
  // neighbouring exponent: results cancel to zero or nearly.
  std::pair<Binary128, Binary128> cancelling() {
    const Binary128 a = any_finite();
    // Up to 64 random bits are shifted right by 0..63, so the change ranges from wide down to a
    // single low bit.
    const unsigned __int128 change = bits() >> below(64);
    unsigned __int128 fraction = fraction_of(a);
    // A carry or borrow out of the 112 fraction bits is dropped later by make's mask.
    fraction = coin() ? fraction + change : fraction - change;
    // One time in four the fraction is kept unchanged. With a matching exponent and a suitable
    // pair of signs, the operands then cancel exactly.
    if (below(4) == 0) fraction = fraction_of(a);
    const std::int64_t delta = static_cast<std::int64_t>(below(3)) - 1;
    return {a, make(coin(), clamp_exponent(a.biased_exponent() + (below(2) ? 0 : delta)), fraction)};
  }

  std::pair<Binary128, Binary128> sparse_pair() {
    const auto ea = below(kMaxFiniteExponent + 1);
    const std::int64_t delta = static_cast<std::int64_t>(below(261)) - 130;
    const auto sparse = [this] { return static_cast<unsigned __int128>(bits() >> below(64)) << below(112); };
    return {make(coin(), ea, sparse()), make(coin(), clamp_exponent(ea + delta), sparse())};
  }

  // Significands that agree in all but their last 0 to 63 bits: quotients
  // near 1, where the divisor's top word alone equals the dividend's.
  std::pair<Binary128, Binary128> close_significands() {
    // Biased exponent 1..0x7FFE, so a is always normal.
    const Binary128 a = make(coin(), 1 + below(kMaxFiniteExponent), fraction());
    const unsigned __int128 low_mask = (static_cast<unsigned __int128>(1) << below(64)) - 1;
    // This includes a's sign and exponent bits, but make keeps only the low 112.
    const unsigned __int128 a_fraction = (static_cast<unsigned __int128>(a.hi) << 64) | a.lo;
    const unsigned __int128 b_fraction = (a_fraction & ~low_mask) | (fraction() & low_mask);
    // b's exponent is within ±2 of a's before clamping.
    const auto exponent = static_cast<std::int64_t>(a.biased_exponent()) + static_cast<std::int64_t>(below(5)) - 2;
    return {a, make(coin(), clamp_exponent(exponent), b_fraction)};
  }

  // Subnormals and the smallest normals, alone or against anything.
  std::pair<Binary128, Binary128> tiny_pair() {
    // Biased exponents 0..2 give zeros, subnormals and the two lowest normal binades.
    const Binary128 a = make(coin(), below(3), fraction());
    const Binary128 b = below(4) == 0 ? any_finite() : make(coin(), below(3), fraction());
    return coin() ? std::pair{a, b} : std::pair{b, a};
  }

  std::pair<Binary128, Binary128> with_special() {
    static constexpr std::uint32_t kSpecialWords[] = {
        0x00000000, 0x7FFF0000, 0x7FFEFFFF, 0x00010000, 0x3FFF0000, 0x00000000};
    const std::uint32_t w3 = kSpecialWords[below(6)];
    Binary128 special = Binary128::from_words(w3, 0, 0, 0);
    // For this word the remaining 96 bits are all set to ones.
    if (w3 == 0x7FFEFFFF) special = Binary128{~std::uint64_t{0}, special.hi | 0xFFFFFFFF};
    if (below(6) == 0) special = Binary128{1, 0};  // smallest subnormal
    // The sign bit is flipped half the time.
    if (coin()) special.hi ^= std::uint64_t{1} << 63;
    // One time in three both operands are the same special value.
    const Binary128 other = below(3) == 0 ? special : any_finite();
    return coin() ? std::pair{special, other} : std::pair{other, special};
  }

  // Exponents whose sum or difference puts a product or quotient at the edges
  // of the range: overflow, the subnormal range, and below it.
  std::pair<Binary128, Binary128> product_near_limits() {
    static constexpr std::int64_t kTargets[] = {-16382, -16494, 16383};
    const std::int64_t target = kTargets[below(3)] + static_cast<std::int64_t>(below(61)) - 30;
    const std::int64_t unbiased_a = static_cast<std::int64_t>(below(kMaxFiniteExponent + 1)) - kBias;
    const bool for_quotient = coin();
    // A product's exponents add and a quotient's subtract, so b is chosen to give a·b or a/b an
    // exponent near target. Clamping can move b and miss the target at the extremes.
    const std::int64_t unbiased_b = for_quotient ? unbiased_a - target : target - unbiased_a;
    return {make(coin(), clamp_exponent(unbiased_a + kBias), fraction()),
            make(coin(), clamp_exponent(unbiased_b + kBias), fraction())};
  }

  std::mt19937_64 random_;
};

// Selects which kernel function and which __float128 operator a case compares.
enum class Operation { Add, Subtract, Multiply, Divide };

struct Case {
  Operation operation;
  // A <cfenv> rounding macro, passed to fesetround in SetUp.
  int direction;
  const char* name;
};

Binary128 ours(Operation operation, const Binary128& a, const Binary128& b) {
  switch (operation) {
    case Operation::Add: return fpsum::add(a, b);
    case Operation::Subtract: return fpsum::subtract(a, b);
    case Operation::Multiply: return fpsum::multiply(a, b);
    default: return fpsum::divide(a, b);
  }
}

// This runs after SetUp has set the case's rounding direction, the same direction the kernel call
// before it ran under.
Binary128 oracle(Operation operation, const Binary128& a, const Binary128& b) {
  const __float128 x = to_oracle(a), y = to_oracle(b);
  switch (operation) {
    case Operation::Add: return from_oracle(x + y);
    case Operation::Subtract: return from_oracle(x - y);
    case Operation::Multiply: return from_oracle(x * y);
    default: return from_oracle(x / y);
  }
}

// The output is 32 hex digits, high word first. 40 bytes leave room for the terminator.
std::string hex(const Binary128& x) {
  char text[40];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(x.hi),
                static_cast<unsigned long long>(x.lo));
  return text;
}

long pair_count() {
  const char* long_run = std::getenv("FPSUM_LONG_TESTS");
  // Only the first character is checked, so any value beginning with '1' selects the long run.
  return long_run != nullptr && long_run[0] == '1' ? 30'000'000 : 1'000'000;
}

class Binary128Oracle : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { std::fesetround(GetParam().direction); }
  // Restoring round-to-nearest keeps one case's direction from leaking into later tests.
  void TearDown() override { std::fesetround(FE_TONEAREST); }
};

TEST_P(Binary128Oracle, MatchesFloat128BitForBit) {
  const Case& c = GetParam();
  // The seed depends on both operation and direction, so cases draw from differently seeded
  // streams, and each stream is reproducible.
  OperandSource source(0x5EED0000u + static_cast<unsigned>(c.operation) * 16 + c.direction);
  long mismatches = 0;
  const long count = pair_count();
  for (long i = 0; i < count; ++i) {
    const auto [a, b] = source.next();
    const Binary128 got = ours(c.operation, a, b);
    const Binary128 want = oracle(c.operation, a, b);
    // Every NaN made from numbers must be the default NaN.
    const bool agree = want.is_nan() ? same_bits(got, fpsum::b128::kDefaultNaN) : same_bits(got, want);
    // Every mismatch is counted, but only the first ten are printed.
    if (!agree && ++mismatches <= 10) {
      ADD_FAILURE() << c.name << " a=" << hex(a) << " b=" << hex(b) << " got=" << hex(got)
                    << " want=" << hex(want);
    }
  }
  EXPECT_EQ(mismatches, 0) << "out of " << count;
}

// Equality needs no NaN exclusion: IEEE == is exactly the rule, NaNs included.
TEST(Binary128OracleEquality, MatchesFloat128Comparison) {
  OperandSource source(0x5EED1234u);
  long mismatches = 0;
  for (long i = 0; i < pair_count(); ++i) {
    auto [a, b] = source.next();
    // One pair in four has identical bits. These compare equal unless they are NaNs.
    if (i % 4 == 0) b = a;                                    // identical bits
    // Setting every exponent bit makes a an infinity when its fraction is zero, and a NaN
    // otherwise.
    if (i % 16 == 1) a.hi |= 0x7FFF000000000000ull;            // NaNs and infinities
    // IEEE equality: a NaN equals nothing, itself included, and +0 equals -0.
    const int want = to_oracle(a) == to_oracle(b) ? 1 : 0;
    if (fpsum::equal(a, b) != want && ++mismatches <= 10) {
      ADD_FAILURE() << "a=" << hex(a) << " b=" << hex(b) << " want " << want;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Four operations times four rounding directions give sixteen cases.
constexpr Case kCases[] = {
    {Operation::Add, FE_TONEAREST, "add_nearest"},
    {Operation::Add, FE_TOWARDZERO, "add_toward_zero"},
    {Operation::Add, FE_UPWARD, "add_upward"},
    {Operation::Add, FE_DOWNWARD, "add_downward"},
    {Operation::Subtract, FE_TONEAREST, "subtract_nearest"},
    {Operation::Subtract, FE_TOWARDZERO, "subtract_toward_zero"},
    {Operation::Subtract, FE_UPWARD, "subtract_upward"},
    {Operation::Subtract, FE_DOWNWARD, "subtract_downward"},
    {Operation::Multiply, FE_TONEAREST, "multiply_nearest"},
    {Operation::Multiply, FE_TOWARDZERO, "multiply_toward_zero"},
    {Operation::Multiply, FE_UPWARD, "multiply_upward"},
    {Operation::Multiply, FE_DOWNWARD, "multiply_downward"},
    {Operation::Divide, FE_TONEAREST, "divide_nearest"},
    {Operation::Divide, FE_TOWARDZERO, "divide_toward_zero"},
    {Operation::Divide, FE_UPWARD, "divide_upward"},
    {Operation::Divide, FE_DOWNWARD, "divide_downward"},
};

// Each case's name becomes the test-name suffix, so names must be unique and usable in
// identifiers.
INSTANTIATE_TEST_SUITE_P(AllDirections, Binary128Oracle, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
