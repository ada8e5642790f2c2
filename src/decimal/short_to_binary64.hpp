// SPDX-License-Identifier: MIT
#pragma once

// Binary64 from a short whole decimal W * 10^q (W below 2^64 and not zero,
// at most 19 digits, no digit dropped): the two quick routes of
// decimal_to_binary64, inline, so that a reader holding W and q in
// registers converts them where it found them.

#include <bit>
#include <cstdint>

#include "decimal/power_of_five.hpp"

namespace fpsum::decimal {
namespace short_to_binary64_detail {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr int kPrecision = 53;
constexpr int kMinExponent = -1022;
constexpr int kMaxBiased = 2047;

// 10^k for k <= 22: exact binary64 values (5^22 < 2^53).
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Route 1: W <= 2^53 and |q| <= 22: one multiplication or division of exact
// binary64 operands, which IEEE arithmetic rounds correctly. Operands and
// result are normal, so flush-to-zero cannot touch them; the rounding
// direction is the program's fixed round-to-nearest. (For the short numbers
// typed most, one division costs fewer instructions than route 2.)
inline bool exact_operands_apply(u64 w, std::int64_t q) { return q >= -22 && q <= 22 && w <= (u64{1} << 53); }

inline double divide_or_multiply_exact(u64 w, std::int64_t q) {
  const auto value = static_cast<double>(w);
  return q < 0 ? value / kExactPowersOfTen[-q] : value * kExactPowersOfTen[q];
}

// Route 2 for binary64 with one 64 x 64-bit multiply: the high half H of
// the 128-bit T stands in for T. Then P = W' T exceeds W' H * 2^64 by less
// than 2^128, and the true W' 5^q 2^-t by less than 2^128 + 2^65: in units
// of 2^64, `top` = W' H is short of the true value by less than 2^64 + 2,
// under 2^66 once shifted so that its leading bit is bit 127. The 75 bits
// under the kept 53 then decide the rounding, except in a window from
// about 2^66 below the halfway point up to it, where the two-multiply route
// takes over (about once in 340 values). A carry out of the rest that the
// shortfall would bring gives the same bits as rounding up. Normalising and
// rounding take no data-dependent branch. Returns the magnitude's bits, or
// 0 (never a result of this route, which gives normal values only) when
// the other routes must decide.
inline u64 one_multiply_bits(u64 w, std::int64_t q) {
  if (q < kMinDirectPower || q > kMaxDirectPower) return 0;
  const u128 significand = direct_significand(q);
  const std::int64_t shift = __builtin_clzll(w);  // w is not zero: no test for it
  const u128 top = static_cast<u128>(w << shift) * static_cast<u64>(significand >> 64);
  const auto carry = static_cast<std::int64_t>(top >> 127);
  const std::int64_t exponent = 190 + carry + direct_binary_exponent(q) + q - shift;  // of P's leading bit
  constexpr int kMaxExponent = kMaxBiased - 1 - (1 - kMinExponent);
  if (exponent < kMinExponent || exponent >= kMaxExponent) return 0;  // subnormal or near overflow
  // The top 64 bits with the leading one at bit 63: shifted by one unless
  // the product carried, as a select rather than a variable shift.
  const auto product_high = static_cast<u64>(top >> 64);
  const u64 shifted = (product_high << 1) | (static_cast<u64>(top) >> 63);
  const u64 high = carry != 0 ? product_high : shifted;
  // The rest in units of 2^64 is high's low 11 bits; its half is 1024.
  const u64 rest_units = high & 0x7FF;
  if (rest_units - 1019 <= 5) return 0;  // within 2^66 + 2^64 below the halfway point, or on it
  // Past the window, the rest is above one half exactly when bit 10 is set.
  const u64 rounded = (high >> 10) + ((high >> 10) & 1);  // 53 bits and the rounding bit
  const auto biased = static_cast<u64>(exponent - kMinExponent);
  return (biased << (kPrecision - 1)) + (rounded >> 1);
}

}  // namespace short_to_binary64_detail

// The correctly rounded binary64 value of (-1)^negative * w * 10^q in
// `result`, or false, leaving `result` alone, when neither quick route
// decides it (subnormal, near overflow, or too near a halfway point):
// decimal_to_binary64 then does.
inline bool short_to_binary64(std::uint64_t w, std::int64_t q, bool negative, double& result) {
  using namespace short_to_binary64_detail;
  if (exact_operands_apply(w, q)) {
    const double magnitude = divide_or_multiply_exact(w, q);
    result = negative ? -magnitude : magnitude;
    return true;
  }
  const u64 bits = one_multiply_bits(w, q);
  if (bits == 0) return false;
  result = std::bit_cast<double>(bits | (negative ? u64{1} << 63 : 0));
  return true;
}

}  // namespace fpsum::decimal
