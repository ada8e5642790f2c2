// SPDX-License-Identifier: MIT
#pragma once

#include "explain/model/staircase.hpp"

namespace fpsum::explain {

// One a run through the dialogue's own arithmetic in the mode in force,
// with what came of it; positions and sums in units of 2^reference_power.
StaircaseSample sample_of(const Value& x, const Value& a, SampleRole role, int reference_power);

// Whether the arithmetic reads x as 0 (a zero, or a subnormal under
// denormals-are-zero), as the dialogue's comparison a == 0 does.
bool read_as_zero(const Value& value);

// `value` / 2^power as a double; 0 for zeros, infinities and NaNs.
double scaled(const Value& value, int power);

}  // namespace fpsum::explain
