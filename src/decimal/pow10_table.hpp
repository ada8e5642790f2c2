// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace fpsum::decimal {

// A 192-bit approximation of a power of ten: 10^power = M * 2^binary_exponent
// with M real, and the stored integer `mantissa` satisfies
//   mantissa <= M < mantissa + 2,  2^191 <= mantissa < 2^192.
// It never exceeds the true value, which is what the fast digit path's error
// bound relies on.
struct Pow10Approx {
  std::uint64_t mantissa[3];  // least significant limb first
  int binary_exponent;
};

// Powers covered: every power of ten a digit request of at most
// kFastMaxDigits digits can need for binary128 values (decimal exponents
// -4966..4932), with a margin.
inline constexpr int kPow10Min = -4950;
inline constexpr int kPow10Max = 5020;

// The approximation of 10^power for kPow10Min <= power <= kPow10Max. The
// table is built on first use (about ten thousand cheap steps).
const Pow10Approx& pow10_approx(int power);

}  // namespace fpsum::decimal
