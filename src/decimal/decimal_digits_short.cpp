// SPDX-License-Identifier: MIT
// The short path of the converter, for significands of at most 64 bits and
// at most kShortMaxDigits digits. The value scaled by 10^s so that its
// integer part has `count` (or count + 1) digits, V = m * 2^e * 10^s, is
// either
//  - neither an integer nor a half-integer: then the normalised significand
//    times the 128-bit power of five gives 2V from below, short by less
//    than 2^-60; unless 2V lies that close above an integer (or the
//    product falls on one), this settles floor(2V), which gives the digits
//    and tells a rest below one half from one above it; or
//  - an integer or a half-integer, found when the product cannot settle
//    it: then 2V is computed exactly.
//    Otherwise the short path refuses and the caller takes the general
//    path (about once in 2^60 values).
#include <array>
#include <bit>
#include <cstdint>

#include "decimal/decimal_digits.hpp"
#include "decimal/decimal_text.hpp"
#include "decimal/odd_divisor.hpp"
#include "decimal/power_of_five.hpp"

namespace fpsum::decimal {
namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr int kMaxFivePower = 27;  // 5^27 < 2^64 < 5^28

// 5^k, and exact division by it.
struct FivePower {
  u64 value;
  OddDivisor<u64> divisor;
};

constexpr auto kFivePowers = [] {
  std::array<FivePower, kMaxFivePower + 1> table{};
  u64 power = 1;
  for (auto& entry : table) {
    entry = {power, odd_divisor(power)};
    power *= 5;
  }
  return table;
}();

// 10^(count-1) <= V < 10^(count+1) (the exponent estimate is floor(log10
// |value|) or one less) and count <= kShortMaxDigits bound 2V below
// 2 * 10^19 < 2^65; the steps below rely on it.
static_assert(kShortMaxDigits <= 18 && kFivePowers[kMaxFivePower].value > 4'000'000'000'000'000'000ull,
              "5^28 > 2 * 10^19 > 2V: s <= kMaxFivePower when 2V is an integer");

// Is 2V = odd * 5^s * 2^twos an integer (twos = e + s + 1 plus the trailing
// zeros of m)? When it is, `doubled` receives it.
bool doubled_exactly(u64 m, int e, int s, u128& doubled) {
  const int zeros = std::countr_zero(m);
  const u64 odd = m >> zeros;
  const int twos = zeros + e + s + 1;
  // Not when twos < 0 (an odd 5^|s| leaves a power of two in the
  // denominator) or s < -kMaxFivePower (5^-s > odd cannot divide it).
  if ((twos | (s + kMaxFivePower)) < 0) return false;
  u128 base;
  if (s >= 0) {  // 5^s <= 2V < 2 * 10^19 < 5^28: s <= kMaxFivePower, and 2V fits in 65 bits
    base = static_cast<u128>(odd) * kFivePowers[s].value;
  } else {
    u64 quotient;
    if (!kFivePowers[-s].divisor.divides(odd, quotient)) return false;
    base = quotient;
  }
  doubled = base << twos;
  return true;
}

// floor(2V) for a V that is neither an integer nor a half-integer.
//
// 10^s = 5^s * 2^s, and the table's 128-bit T of 5^s satisfies
// 5^s = (T + d) * 2^t with 0 <= d < kDirectPowerError = 2. For the
// normalised significand n = m * 2^z (2^63 <= n < 2^64),
// 2V = n * (T + d) * 2^(e - z + t + s + 1), and n * d < 2^65: the true
// product exceeds P = n * T by less than 2^65, which raises floor(P / 2^64)
// by at most two. With 2V = floor(P / 2^64) / 2^cut (cut = -(e - z + t + s
// + 1) - 64), floor(2V) is floor(P / 2^64) >> cut unless the bits below
// `cut` are within two of all ones.
bool doubled_approximately(u64 m, int e, int s, u128& doubled) {
  // Scales beyond the direct table come only from binary128 values whose
  // significand fits in 64 bits (subnormals, few-bit values); the general
  // path takes them.
  if (s < kMinDirectPower || s > kMaxDirectPower) return false;
  const PowerOfFive power = direct_power_of_five(s);
  const int z = std::countl_zero(m);
  const u64 n = m << z;
  // 2 <= 2V < 2^65 and 2^190 <= P < 2^192 keep cut in [62, 126].
  const int cut = -(e - z + power.binary_exponent + s + 1) - 64;
  const u128 low = static_cast<u128>(n) * static_cast<u64>(power.significand);
  const u128 high = static_cast<u128>(n) * static_cast<u64>(power.significand >> 64);
  const u128 top = high + (low >> 64);  // floor(P / 2^64)
  const auto top_high = static_cast<u64>(top >> 64);
  const auto top_low = static_cast<u64>(top);
  // Refused when the bits below `cut`, x, are within two of all ones, or
  // zero, which is where an integer 2V lands when the power is exact: that
  // is (x + 2) mod 2^cut <= 2. The test and the shift stay in 64-bit halves.
  if (cut >= 64) {
    const u64 mask = (u64{1} << (cut - 64)) - 1;
    const u64 low_plus_two = top_low + 2;
    const u64 high_plus_carry = (top_high + (low_plus_two < 2 ? 1 : 0)) & mask;
    if (high_plus_carry == 0 && low_plus_two <= 2) return false;
    doubled = top_high >> (cut - 64);
  } else {
    const u64 mask = (u64{1} << cut) - 1;
    if (((top_low + 2) & mask) <= 2) return false;
    doubled = (static_cast<u128>(top_high) << (64 - cut)) | (top_low >> cut);
  }
  return true;
}

}  // namespace

ShortDecimal short_truncated_decimal(const BinaryParts& value, int count) {
  constexpr ShortDecimal kRefused{};
  if (count > kShortMaxDigits || value.significand >> 64 != 0) return kRefused;
  const auto m = static_cast<u64>(value.significand);
  const int e = value.exponent;
  // floor(log10 |value|) is the estimate or one more, so V is in
  // [10^(count-1), 10^(count+1)).
  const int estimate = decimal_exponent_estimate(value);
  const int scale = count - 1 - estimate;
  u128 doubled = 0;
  // The bracket first: it settles all but integer and half-integer V and a
  // few that lie as close to them, and only those are tested for
  // exactness, a test whose steps are coin tosses on values of random
  // magnitude. The half bit picks the rest by arithmetic (Zero/Half,
  // BelowHalf/AboveHalf are two apart): it is as good as random.
  Rest rest;
  if (doubled_approximately(m, e, scale, doubled)) {
    rest = static_cast<Rest>(1 + 2 * static_cast<int>(doubled & 1));
  } else if (doubled_exactly(m, e, scale, doubled)) {
    rest = static_cast<Rest>(2 * static_cast<int>(doubled & 1));
  } else {
    return kRefused;
  }
  // V = integer + rest lies in [10^(count-1), 10^(count+1)): count digits,
  // or one more to cut.
  const auto integer = static_cast<u64>(doubled >> 1);
  if (integer < kPowersOfTen64[count]) return {integer, estimate, static_cast<std::int16_t>(count), rest};
  return cut_short({integer, estimate + 1, static_cast<std::int16_t>(count + 1), rest}, count);
}

}  // namespace fpsum::decimal
