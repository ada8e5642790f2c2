// SPDX-License-Identifier: MIT
// Builds the power-of-ten table by repeated multiplication and division by 5
// in 320-bit fixed point, truncating at every step. Each step loses less than
// 2^-318 of the value, so after at most 5020 steps the relative shortfall is
// below 2^-305; cutting 320 bits to 192 then leaves the stored mantissa at
// most 2 units below the exact one, never above it.
#include "decimal/pow10_table.hpp"

#include <array>
#include <bit>
#include <cstddef>

namespace fpsum::decimal {
namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;
constexpr std::size_t kWork = 5;  // limbs of the working fixed-point value

// A positive number W * 2^exponent with W normalised: 2^319 <= W < 2^320.
struct WideFloat {
  std::array<u64, kWork> limb{};  // least significant first
  int exponent = 0;
};

constexpr WideFloat one() {
  WideFloat value;
  value.limb[kWork - 1] = u64{1} << 63;
  value.exponent = -319;
  return value;
}

// value * 5, truncated back to 320 bits.
WideFloat times_five(const WideFloat& value) {
  WideFloat result;
  u64 carry = 0;
  for (std::size_t i = 0; i < kWork; ++i) {
    const u128 product = static_cast<u128>(value.limb[i]) * 5 + carry;
    result.limb[i] = static_cast<u64>(product);
    carry = static_cast<u64>(product >> 64);
  }
  // carry is 2..4: shift the 322- or 323-bit product right to 320 bits.
  const int shift = 64 - std::countl_zero(carry);
  for (std::size_t i = 0; i + 1 < kWork; ++i) {
    result.limb[i] = (result.limb[i] >> shift) | (result.limb[i + 1] << (64 - shift));
  }
  result.limb[kWork - 1] = (result.limb[kWork - 1] >> shift) | (carry << (64 - shift));
  result.exponent = value.exponent + shift;
  return result;
}

// value / 5, truncated back to 320 bits.
WideFloat divided_by_five(const WideFloat& value) {
  // Quotient of (value * 2^64) / 5, six limbs, then renormalised.
  std::array<u64, kWork + 1> quotient{};
  u64 remainder = 0;
  for (std::size_t i = kWork + 1; i-- > 0;) {
    const u64 digit = i == 0 ? 0 : value.limb[i - 1];
    const u128 dividend = (static_cast<u128>(remainder) << 64) | digit;
    quotient[i] = static_cast<u64>(dividend / 5);
    remainder = static_cast<u64>(dividend % 5);
  }
  const int shift = std::countl_zero(quotient[kWork]);  // 1..3
  WideFloat result;
  for (std::size_t i = 0; i < kWork; ++i) {
    result.limb[i] = (quotient[i + 1] << shift) | (quotient[i] >> (64 - shift));
  }
  result.exponent = value.exponent - shift;
  return result;
}

// Cuts a 320-bit approximation of 5^k (times a power of two) to the entry of
// 10^k = 5^k * 2^k.
Pow10Approx entry_from(const WideFloat& five_power, int power) {
  return Pow10Approx{{five_power.limb[2], five_power.limb[3], five_power.limb[4]},
                     five_power.exponent + 128 + power};
}

using Table = std::array<Pow10Approx, kPow10Max - kPow10Min + 1>;

Table build_table() {
  Table table{};
  WideFloat up = one();
  WideFloat down = one();
  table[-kPow10Min] = entry_from(up, 0);
  for (int power = 1; power <= kPow10Max; ++power) {
    up = times_five(up);
    table[power - kPow10Min] = entry_from(up, power);
  }
  for (int power = -1; power >= kPow10Min; --power) {
    down = divided_by_five(down);
    table[power - kPow10Min] = entry_from(down, power);
  }
  return table;
}

}  // namespace

const Pow10Approx& pow10_approx(int power) {
  static const Table table = build_table();
  return table[static_cast<std::size_t>(power - kPow10Min)];
}

}  // namespace fpsum::decimal
