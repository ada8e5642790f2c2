// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "explain/model/repeat_explanation.hpp"
#include "explain/view/explanation_text.hpp"

namespace fpsum::explain {

// The running sum as text: the final s as fpsum's report would write it,
// the exact x + N a and the error, where s stopped growing and why, how
// each stretch of additions rounded, and the compensated sum beside it.
std::string repeat_text(const RepeatExplanation& explanation, const TextOptions& options);

// The same laid out in a block.
class TextBlock;
void write_repeat(TextBlock& block, const RepeatExplanation& explanation);

// A number given by its first significant digits, as text: plain where its
// power of ten is small, else in scientific form; unless `plain_number`,
// "..." follows the digits of one that was rounded ("-1.04028...e+7").
std::string significant_text(const SignificantDecimal& number, bool plain_number = false);

// Every decimal digit of an exact dyadic number (what a stretch adds).
std::string dyadic_digits(const Dyadic& dyadic);

}  // namespace fpsum::explain
