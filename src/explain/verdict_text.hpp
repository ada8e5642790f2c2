// SPDX-License-Identifier: MIT
#pragma once

#include "explain/experiment_run.hpp"
#include "explain/text_block.hpp"
#include "explain/verdict.hpp"

namespace fpsum::explain {

// The verdict in words: absorbed, tie decided by the even rule (which way
// and why), or not absorbed (rounded to which value), with the candidates
// of the rounding where there was one.
void write_verdict(TextBlock& block, const ExperimentResult& result, const Judgement& judgement);

}  // namespace fpsum::explain
