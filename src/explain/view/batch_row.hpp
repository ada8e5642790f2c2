// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "explain/model/explanation.hpp"
#include "explain/model/repeat_explanation.hpp"

namespace fpsum::explain {

struct RowOptions {
  bool exact = false;       // columns with every decimal digit
  bool all_digits = false;  // never shorten those
  bool json = false;        // a JSON object a line instead of CSV
  bool words = false;       // the verdict_words column: the verdict in the language in use
};

// The CSV header, with the words and the exact columns when asked. The
// names and every column but verdict_words read the same in any language.
std::string csv_header(const RowOptions& options);

// Appends one experiment's row, as CSV or as a JSON line, to `out`: the
// report's fields without their blanks, the verdict, what was typed, each
// value as a plain number that reads back to it, and with `exact` the exact
// decimal expansions.
// A "repeat N P X A" line adds its running sum in the repeat columns (in
// JSON, a "repeat" object); the other rows leave those columns empty.
void append_row(std::string& out, const ExperimentFacts& facts, const RowOptions& options,
                const RepeatExplanation* repeat = nullptr);

}  // namespace fpsum::explain
