// SPDX-License-Identifier: MIT
#pragma once

#include "explain/experiment_run.hpp"
#include "explain/text_block.hpp"

namespace fpsum::explain {

// The neighbours of x below and above, the spacings to them, ulp(x) and
// half the spacing on a's side (x finite).
void write_neighbours(TextBlock& block, const ExperimentResult& result);

}  // namespace fpsum::explain
