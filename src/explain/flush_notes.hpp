// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "explain/experiment_run.hpp"
#include "explain/verdict.hpp"

namespace fpsum::explain {

// What the floating-point mode did to this experiment's values: which
// subnormal operands or results denormals-are-zero and flush-to-zero turned
// into zeros (single and double), or that quad kept them; empty when no
// subnormal is involved.
std::vector<std::string> flush_notes(const ExperimentResult& result, const RealValue& typed_a,
                                     const Judgement& judgement, bool flushing);

}  // namespace fpsum::explain
