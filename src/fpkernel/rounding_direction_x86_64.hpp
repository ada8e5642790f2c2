// SPDX-License-Identifier: MIT
#pragma once

// x86-64: the rounding field of the extended-format unit, exactly what
// fegetround() reports.

#include <cfenv>
#include <cstdint>

namespace fpsum::b128kernel {

// glibc's FE_* values are the x87 control word's rounding field in place.
static_assert(FE_TONEAREST == 0x000 && FE_DOWNWARD == 0x400 && FE_UPWARD == 0x800 &&
              FE_TOWARDZERO == 0xC00);

inline constexpr int kToNearest = FE_TONEAREST;
inline constexpr int kUpward = FE_UPWARD;
inline constexpr int kDownward = FE_DOWNWARD;

// Reads the x87 control word inline, as fegetround() does: the library call
// alone would cost about half a binary128 addition. `volatile` keeps every
// call's read where it is, so a change of direction is seen at once.
inline int rounding_direction() {
  std::uint16_t control = 0;
  asm volatile("fnstcw %0" : "=m"(control));
  return control & 0x0C00;
}

}  // namespace fpsum::b128kernel
