// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "explain/model/format.hpp"

namespace fpsum::explain {

// Reads one number written as the dialogue reads it (1e8, 1.5-3, Inf, NaN,
// 3*2.5, ...) or as a C hexadecimal float (0x1.8p3), rounded to
// `format`. The dialogue's own scanner reads the first kind, so a number
// means here what it means there. Returns false with a short reason in
// `error` when the text gives no value.
bool read_number(std::string_view text, Format format, Value& result, std::string& error);

// One number typed as an operand: read as above, and the text judged as a
// whole. A second value after the first one is an error ("one number
// expected"); digits cut off by a comma or a slash, which fpsum ignores, are
// read as fpsum reads them, with the sentence that says so in `warning`.
bool read_operand_number(std::string_view text, Format format, Value& result, std::string& error,
                         std::string& warning);

}  // namespace fpsum::explain
