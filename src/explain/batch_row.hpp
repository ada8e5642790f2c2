// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "explain/experiment_run.hpp"
#include "explain/verdict.hpp"

namespace fpsum::explain {

// The CSV header, with the exact columns when asked.
std::string csv_header(bool exact);

// Appends one experiment's row, as CSV or as a JSON line, to `out`. The
// values are the dialogue's fields without their blanks; with `exact` the
// exact decimal expansions follow.
void append_row(std::string& out, const ExperimentResult& result, const Judgement& judgement, bool exact, bool json);

}  // namespace fpsum::explain
