// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "explain/model/staircase.hpp"

namespace fpsum::explain {

// The powers of two that x + a passes while a runs through the staircase's
// span, where the spacing of the format's values doubles or halves (none
// when x is read as 0); at most kMostSpacingChanges, nearest first.
inline constexpr std::size_t kMostSpacingChanges = 32;
std::vector<SpacingChange> spacing_changes(const Staircase& staircase);

}  // namespace fpsum::explain
