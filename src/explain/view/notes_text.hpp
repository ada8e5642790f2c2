// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "explain/model/explanation.hpp"

namespace fpsum::explain {

// The notes on subnormal values and the floating-point mode, in words.
std::vector<std::string> note_lines(Note note);

}  // namespace fpsum::explain
