// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "explain/model/format.hpp"

namespace fpsum::explain {

// True when `text` is written as a C hexadecimal float (an optional sign,
// then 0x or 0X); such text is read by read_hex_float, not by the dialogue's
// number syntax.
bool looks_hexadecimal(std::string_view text);

enum class HexStatus : unsigned char {
  Value,      // `result` holds the value
  Malformed,  // not [+-]0x<hex digits>[.<hex digits>][p[+-]<decimal digits>]
  Overflow,   // the value rounds beyond the largest finite value
};

// Reads a C hexadecimal float such as 0x1.8p3 (= 12) or -0x.1p-2, rounded
// once to `format`, to nearest with ties to even, subnormals kept and
// values below half the smallest subnormal giving zero of their sign. The
// binary exponent after p is optional, as for strtod.
HexStatus read_hex_float(std::string_view text, Format format, Value& result);

// The same for any format of the given widths (the 16-bit ones too), as
// the bit pattern, sign at bit (precision + exponent bits - 1).
HexStatus read_hex_float_bits(std::string_view text, const FormatShape& shape, u128& bits);

}  // namespace fpsum::explain
