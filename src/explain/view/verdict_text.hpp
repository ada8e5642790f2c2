// SPDX-License-Identifier: MIT
#pragma once

#include "explain/model/explanation.hpp"
#include "explain/view/text_block.hpp"

namespace fpsum::explain {

// The verdict in words, with the two values the rounding chose between,
// then what fpsum's two sums show.
void write_verdict(TextBlock& block, const Explanation& explanation);

// The verdict as a heading: "absorbed by a tie", "x absorbed into a", ...
std::string_view verdict_words(Verdict verdict);

}  // namespace fpsum::explain
