// SPDX-License-Identifier: MIT
#pragma once

// WebAssembly rounds to nearest only, and its C library names no other
// direction: the read is that constant, and the two other names are values
// it never returns, so the kernel's directed branches are dead code.

#include <cfenv>

namespace fpsum::b128kernel {

inline constexpr int kToNearest = FE_TONEAREST;
inline constexpr int kUpward = kToNearest + 1;
inline constexpr int kDownward = kToNearest + 2;

inline constexpr int rounding_direction() { return kToNearest; }

}  // namespace fpsum::b128kernel
