// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace fpsum::decimal {

// 5^q as a 128-bit significand with its top bit set and a power of two:
// 5^q = (significand + d) * 2^binary_exponent with 0 <= d < kPowerOfFiveError,
// and d = 0 when `exact`. Used by the fast decimal-to-binary path, which
// carries the error d into its rounding decision.
struct PowerOfFive {
  unsigned __int128 significand;
  int binary_exponent;
  bool exact;
};

// Bound on d above, in units of the significand's last bit (checked against
// exact big-integer powers over the whole supported range by the tests).
inline constexpr unsigned kPowerOfFiveError = 5;

// The decimal exponents the fast path meets: every binary64 and binary128
// input whose value is neither certain overflow nor certain zero.
inline constexpr int kMinPowerOfFive = -5040;
inline constexpr int kMaxPowerOfFive = 4983;

namespace power_of_five_detail {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

// 5^q = 5^(56 j) * 5^r with 0 <= r < 56: every 5^r fits 128 bits exactly, and
// a coarse table of 5^(56 j) holds the rest, which keeps both tables small.
inline constexpr int kFineSpan = 56;
inline constexpr int kMinCoarse = -90;  // 56 * -90 = -5040
inline constexpr int kMaxCoarse = 88;   // 56 * 88 + 55 = 4983

struct Coarse {
  u128 significand;  // top bit set, never above the true value
  int binary_exponent;
};

// A 256-bit approximation (limb 3 most significant, top bit set) of
// value * 2^-exponent, rounded down at every step: after the at most 270
// steps below it is short of the true value by less than 2^-246 relative,
// so its top 128 bits are the floor of the true significand or one less.
struct Wide {
  std::array<u64, 4> limb{0, 0, 0, u64{1} << 63};
  int exponent = -255;

  // Keeps the top 256 bits of `value` (whose limb 4 is not zero), rounding down.
  constexpr void normalize_from(const std::array<u64, 5>& value, int extra_exponent) {
    const int drop = 64 - std::countl_zero(value[4]);  // 1..64 bits leave at the bottom
    for (int i = 0; i < 4; ++i) {
      limb[i] = drop == 64 ? value[i + 1] : (value[i] >> drop) | (value[i + 1] << (64 - drop));
    }
    exponent += extra_exponent + drop;
  }

  constexpr void multiply(u64 factor) {
    std::array<u64, 5> product{};
    u64 carry = 0;
    for (int i = 0; i < 4; ++i) {
      const u128 step = static_cast<u128>(limb[i]) * factor + carry;
      product[i] = static_cast<u64>(step);
      carry = static_cast<u64>(step >> 64);
    }
    product[4] = carry;
    normalize_from(product, 0);
  }

  // value / divisor, computed as (value * 2^64) / divisor rounded down.
  constexpr void divide(u64 divisor) {
    std::array<u64, 5> quotient{};
    u128 remainder = 0;
    for (int i = 4; i >= 0; --i) {
      const u64 digit = i == 0 ? 0 : limb[i - 1];
      const u128 dividend = (remainder << 64) | digit;
      quotient[i] = static_cast<u64>(dividend / divisor);
      remainder = dividend % divisor;
    }
    normalize_from(quotient, -64);
  }

  constexpr Coarse top() const {
    return {(static_cast<u128>(limb[3]) << 64) | limb[2], exponent + 128};
  }
};

inline constexpr u64 kFivePow27 = 7450580596923828125ull;

constexpr std::array<Coarse, kMaxCoarse - kMinCoarse + 1> make_coarse_table() {
  std::array<Coarse, kMaxCoarse - kMinCoarse + 1> table{};
  Wide up;
  table[-kMinCoarse] = up.top();
  for (int j = 1; j <= kMaxCoarse; ++j) {
    up.multiply(kFivePow27);
    up.multiply(kFivePow27);
    up.multiply(25);
    table[j - kMinCoarse] = up.top();
  }
  Wide down;
  for (int j = -1; j >= kMinCoarse; --j) {
    down.divide(kFivePow27);
    down.divide(kFivePow27);
    down.divide(25);
    table[j - kMinCoarse] = down.top();
  }
  return table;
}

// Every power in [kMinDirect, kMaxDirect] (the whole binary64 range, the
// short inputs of binary128 and every power the binary32 and binary64
// fields scale by) straight from one table of significands alone, stepping
// by 5 from 5^0; each step rounds down, at most 350 of them, as for the
// coarse table. Sixteen bytes an entry: the power of two comes from q.
inline constexpr int kMinDirect = -350;
inline constexpr int kMaxDirect = 350;

// floor(q * log2(5)) for |q| <= 350 (checked against the table's own
// exponents below): 1217359 / 2^19 is log2(5) to within 2^-20.
constexpr std::int64_t floor_log2_pow5(std::int64_t q) { return (q * 1217359) >> 19; }

// The power of two of the direct entry of 5^q: its significand has its top
// bit at 127.
constexpr std::int64_t direct_binary_exponent(std::int64_t q) { return floor_log2_pow5(q) - 127; }

// Significands, and whether each step's exponent agrees with
// direct_binary_exponent (a compile-time check).
struct DirectTable {
  std::array<u128, kMaxDirect - kMinDirect + 1> significand{};
  bool exponents_agree = true;
};

constexpr DirectTable make_direct_table() {
  DirectTable table;
  const auto keep = [&table](int q, const Coarse& top) {
    table.significand[static_cast<std::size_t>(q - kMinDirect)] = top.significand;
    table.exponents_agree &= top.binary_exponent == direct_binary_exponent(q);
  };
  Wide up;
  for (int q = 0; q <= kMaxDirect; ++q) {
    keep(q, up.top());
    up.multiply(5);
  }
  Wide down;
  for (int q = -1; q >= kMinDirect; --q) {
    down.divide(5);
    keep(q, down.top());
  }
  return table;
}

constexpr std::array<u128, kFineSpan> make_fine_table() {
  std::array<u128, kFineSpan> table{};
  u128 power = 1;
  for (int r = 0; r < kFineSpan; ++r) {
    table[r] = power;
    power *= 5;
  }
  return table;
}

inline constexpr auto kCoarse = make_coarse_table();
inline constexpr auto kFine = make_fine_table();
inline constexpr DirectTable kDirectTable = make_direct_table();
static_assert(kDirectTable.exponents_agree);
inline constexpr const auto& kDirect = kDirectTable.significand;

constexpr int leading_zeros(u128 value) {
  const u64 high = static_cast<u64>(value >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<u64>(value));
}

// The 256-bit product of two 128-bit numbers, as its two halves.
struct WideProduct {
  u128 high;
  u128 low;
};
constexpr WideProduct multiply_128(u128 a, u128 b) {
  const u128 a0 = static_cast<u64>(a), a1 = a >> 64, b0 = static_cast<u64>(b), b1 = b >> 64;
  const u128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const u128 middle = (p00 >> 64) + static_cast<u64>(p01) + static_cast<u64>(p10);
  return {p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64),
          (middle << 64) | static_cast<u64>(p00)};
}

}  // namespace power_of_five_detail

// The direct table alone: q in [kMinDirectPower, kMaxDirectPower]. Its
// entries keep the bound of kDirectPowerError.
inline constexpr int kMinDirectPower = power_of_five_detail::kMinDirect;
inline constexpr int kMaxDirectPower = power_of_five_detail::kMaxDirect;
inline constexpr unsigned kDirectPowerError = 2;

// The 128-bit significand of the direct entry of 5^q, whose power of two
// is direct_binary_exponent(q): for callers that work out their exponent in
// 64 bits.
constexpr unsigned __int128 direct_significand(std::int64_t q) {
  return power_of_five_detail::kDirect[static_cast<std::size_t>(q - power_of_five_detail::kMinDirect)];
}
using power_of_five_detail::direct_binary_exponent;

constexpr PowerOfFive direct_power_of_five(int q) {
  using namespace power_of_five_detail;
  return {kDirect[static_cast<std::size_t>(q - kMinDirect)], static_cast<int>(direct_binary_exponent(q)),
          q >= 0 && q < kFineSpan};
}

// q must lie in [kMinPowerOfFive, kMaxPowerOfFive].
static_assert(power_of_five_detail::kMinDirect < 0 && power_of_five_detail::kMaxDirect >= power_of_five_detail::kFineSpan,
              "the exact powers 5^0 .. 5^55 come from the direct table");
constexpr PowerOfFive power_of_five(int q) {
  using namespace power_of_five_detail;
  if (q >= kMinDirect && q <= kMaxDirect) return direct_power_of_five(q);
  // Not 0: q lies outside the direct range, which holds [0, kFineSpan).
  const int coarse = (q >= 0 ? q : q - (kFineSpan - 1)) / kFineSpan;  // floor division
  const u128 fine = kFine[q - coarse * kFineSpan];
  const int fine_shift = leading_zeros(fine);
  const u128 fine_normal = fine << fine_shift;
  const Coarse& big = kCoarse[coarse - kMinCoarse];
  const WideProduct product = multiply_128(big.significand, fine_normal);
  const int exponent = big.binary_exponent - fine_shift;
  if ((product.high >> 127) != 0) return {product.high, exponent + 128, false};
  return {(product.high << 1) | (product.low >> 127), exponent + 127, false};
}

}  // namespace fpsum::decimal
