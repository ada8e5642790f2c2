// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "explain/model/format.hpp"

namespace fpsum::web {

// A text that reads back, through fpsum-explain's number reading, as the
// value itself: a C hexadecimal float for a finite value ("0x1.8p+3",
// "-0x0p+0"), "Inf" or "-Inf", and "NaN" (sign set, the default NaN) or
// "+NaN" for a NaN, whose payload no typed number can carry.
std::string value_text(const explain::Value& value);

// The bit pattern of a value as '0' and '1' digits, the sign first.
std::string bit_digits(const explain::Value& value);

// The value of `format` whose pattern `digits` spells (as bit_digits
// writes it). False when `digits` is not exactly the format's width of
// '0' and '1'.
bool value_from_digits(explain::Format format, std::string_view digits, explain::Value& value);

}  // namespace fpsum::web
