// SPDX-License-Identifier: MIT
#pragma once

// Processors whose C library names all four directions: fegetround().

#include <cfenv>

namespace fpsum::b128kernel {

inline constexpr int kToNearest = FE_TONEAREST;
inline constexpr int kUpward = FE_UPWARD;
inline constexpr int kDownward = FE_DOWNWARD;

inline int rounding_direction() { return std::fegetround(); }

}  // namespace fpsum::b128kernel
