// SPDX-License-Identifier: MIT
#pragma once

#include "explain/model/explanation.hpp"
#include "explain/view/text_block.hpp"

namespace fpsum::explain {

// The values around x that x + a can round to, the spacing to them, ulp(x)
// as fpsum's console shows it, and half the spacing on the side of a.
void write_neighbours(TextBlock& block, const Explanation& explanation);

}  // namespace fpsum::explain
