// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "explain/model/explanation.hpp"

namespace fpsum::explain {

struct TextOptions {
  bool all_digits = false;  // never shorten an exact expansion
  bool terse = false;       // leave out the lines that tell what the words mean
};

// The explanation as text for a terminal: every value as the report shows
// it, exactly and in hexadecimal, the fields of x, a and x + a, the
// neighbours of x, the alignment of the significands, the verdict, what
// fpsum's two sums show, and what the floating-point mode did to subnormal
// values.
std::string explanation_text(const Explanation& explanation, const TextOptions& options);

// The same laid out in a block, for views that take its sections apart.
class TextBlock;
void write_explanation(TextBlock& block, const Explanation& explanation);

// The first lines of every text: the format and its floating-point mode.
void write_format_header(TextBlock& block, Format format, bool flushing_asked);

}  // namespace fpsum::explain
