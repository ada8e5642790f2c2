// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "explain/model/explanation.hpp"

namespace fpsum::explain {

// The whole explanation as one JSON object on one line, for programs and
// the web page: every value with its bits, fields, exact decimal and
// hexadecimal digits and report record; the neighbours, the rounding with
// its picture, the verdict as a code and in words, what the sums show, the
// notes, the text's sections (without the glossary's lines) and the
// glossary's words in the order of their first use. Exact digits are never
// shortened.
std::string explanation_json(const Explanation& explanation);

}  // namespace fpsum::explain
