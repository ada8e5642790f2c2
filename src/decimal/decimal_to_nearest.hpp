// SPDX-License-Identifier: MIT
#pragma once

#include "decimal/decimal_number.hpp"
#include "fpkernel/small_binary.hpp"

namespace fpsum::decimal {

// A decimal number rounded once, to nearest with ties to even, to binary16,
// bfloat16 or binary32: correctly, unlike the dialogue's own binary32 input
// (decimal_to_binary32). Gradual underflow; a magnitude that rounds to zero
// gives zero of the number's sign. Returns false, leaving `result` alone,
// when the magnitude rounds beyond the largest finite value.
//
// A truncated number counts as lying just above its kept digits. That
// decides every text correctly whose digits were all kept, and every longer
// text unless a halfway point of the format with more significant digits
// than were kept lies between the kept digits and the text's value. Every
// halfway point of binary16 has at most 22 significant digits; those of
// bfloat16 and binary32 have up to 97 and 113, and the ones with more than
// 54 (the scanner's largest count) all lie below 2^-65 and 2^-42. So
// binary16 needs 22 kept digits, and bfloat16 needs 54 (with 27 the halfway
// points near its largest values, of 39 digits, are missed).
bool decimal_to_nearest(const DecimalNumber& number, Half& result);
bool decimal_to_nearest(const DecimalNumber& number, BFloat16& result);
bool decimal_to_nearest(const DecimalNumber& number, float& result);

}  // namespace fpsum::decimal
