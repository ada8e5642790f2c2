// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>
#include <variant>

#include "fpkernel/real_value.hpp"

namespace fpsum::textio {

// One item of a write statement: a character value (written at its own
// length, trailing blanks included) or a real value with its precision.
using OutputItem = std::variant<std::string_view, RealValue>;

}  // namespace fpsum::textio
