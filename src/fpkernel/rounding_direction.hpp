// SPDX-License-Identifier: MIT
#pragma once

// The rounding direction that directs the binary128 operations: the rounding
// field of the extended-format unit, exactly what fegetround() reports.

#include <cfenv>
#include <cstdint>

namespace fpsum::b128kernel {

#if defined(__x86_64__)
// glibc's FE_* values are the x87 control word's rounding field in place.
static_assert(FE_TONEAREST == 0x000 && FE_DOWNWARD == 0x400 && FE_UPWARD == 0x800 &&
              FE_TOWARDZERO == 0xC00);

// Reads the x87 control word inline, as fegetround() does: the library call
// alone would cost about half a binary128 addition. `volatile` keeps every
// call's read where it is, so a change of direction is seen at once.
inline int rounding_direction() {
  std::uint16_t control = 0;
  asm volatile("fnstcw %0" : "=m"(control));
  return control & 0x0C00;
}
#else
inline int rounding_direction() { return std::fegetround(); }
#endif

}  // namespace fpsum::b128kernel
