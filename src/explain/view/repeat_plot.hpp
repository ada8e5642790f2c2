// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "explain/model/repeat_explanation.hpp"

namespace fpsum::explain {

// The SVG picture of a running sum: the plain sum, the compensated one
// (where it was run) and the exact x + step * a against the step on a log
// scale; the values on a log scale too when all are positive, else on a
// linear one; and where the plain sum stopped growing.
std::string repeat_plot_svg(const RepeatRequest& request);

}  // namespace fpsum::explain
