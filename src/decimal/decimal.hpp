// SPDX-License-Identifier: MIT
#pragma once

// Exact conversion between binary floating point and decimal, both ways.
// Nothing here reads, writes or reports: the callers (the number fields and
// the number scanner) own the text and the errors.
//
// Binary to decimal: digits first, layout later.
//   binary_parts(value)               the value as sign * significand * 2^exponent
//   truncated_decimal(parts, n)        its first n significant digits, cut, and
//                                      what lies beyond them (zero, below, at or
//                                      above one half): enough to round any way
//   short_truncated_decimal(parts, n)  the same as one 64-bit integer, for
//                                      binary32/binary64 and n <= 18
//   round_digits / round_short         rounding to nearest, ties to even
//
// Decimal to binary: text is scanned elsewhere into a DecimalNumber (kept
// digits, power of ten, sign, whether digits were dropped); then
//   decimal_to_binary32 / 64 / 128     the value nearest it in the format
//
// Every fast path proves its answer or falls back to an exact big-integer
// path (BigUint), and the tests hold each against the exact one.

#include "decimal/binary_parts.hpp"
#include "decimal/decimal_digits.hpp"
#include "decimal/decimal_number.hpp"
#include "decimal/decimal_to_binary.hpp"
