// SPDX-License-Identifier: MIT
#pragma once

#include "decimal/decimal_number.hpp"
#include "fpkernel/binary128.hpp"

namespace fpsum::decimal {

// Each converts a decimal number to the format and returns false (leaving
// `result` alone) when its magnitude rounds beyond the largest finite value.
// A magnitude that rounds to zero gives zero of the number's sign.

// Correctly rounded (to nearest, ties to even, gradual underflow); a
// truncated number counts as lying just above its kept digits. Flush-to-zero
// and denormals-are-zero do not matter; binary64 short inputs use one
// hardware operation and so assume round-to-nearest, the program's setting.
bool decimal_to_binary64(const DecimalNumber& number, double& result);
bool decimal_to_binary128(const DecimalNumber& number, Binary128& result);

// The general route of decimal_to_binary64 alone (no hardware division, no
// short product route): the exact path the tests hold the short routes to.
bool general_decimal_to_binary64(const DecimalNumber& number, double& result);

// The binary32 value formed through binary64 arithmetic: the kept digits in
// groups of nine, times the binary64 power of ten, then one rounding to
// binary32 (gradual underflow). Equal to the correctly rounded value except
// for decimals extremely close to a binary32 halfway point. Dropped digits do
// not take part. Independent of flush-to-zero and denormals-are-zero.
bool decimal_to_binary32(const DecimalNumber& number, float& result);

// The binary64 value nearest 10^k, for -46 <= k <= 38 (the powers the
// binary32 conversion multiplies by).
double binary64_power_of_ten(int k);

}  // namespace fpsum::decimal
