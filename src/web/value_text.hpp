// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "fpkernel/precision.hpp"
#include "fpkernel/real_value.hpp"

namespace fpsum::web {

// A text that reads back, through fpsum-explain's number reading, as the
// value itself: a C hexadecimal float for a finite value ("0x1.8p+3",
// "-0x0p+0"), "Inf" or "-Inf", and "NaN" (sign set, the default NaN) or
// "+NaN" for a NaN, whose payload no typed number can carry.
std::string value_text(const RealValue& value);

// The bit pattern of a value as '0' and '1' digits, the sign first.
std::string bit_digits(const RealValue& value);

// The value of `precision` whose pattern `digits` spells (as bit_digits
// writes it). False when `digits` is not exactly the format's width of
// '0' and '1'.
bool value_from_digits(Precision precision, std::string_view digits, RealValue& value);

}  // namespace fpsum::web
