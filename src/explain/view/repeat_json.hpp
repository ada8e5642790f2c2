// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "explain/model/repeat_explanation.hpp"
#include "explain/view/json_writer.hpp"

namespace fpsum::explain {

// The running sum as one JSON object on one line: its format and mode, x,
// a and a as read, the count, the plain sum, the exact x + count * a, both
// errors, the stall, the stretches, the compensated sum, and the text's
// sections (without the glossary's lines).
std::string repeat_json(const RepeatExplanation& explanation);

// The members of the running sum alone (a batch row's "repeat" object).
void repeat_members(JsonWriter& json, const RepeatExplanation& explanation);

}  // namespace fpsum::explain
