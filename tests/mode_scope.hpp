// SPDX-License-Identifier: MIT
// The dialogue's floating-point mode (flush-to-zero and denormals-are-zero)
// or gradual underflow for the life of a test's object, the start-up mode
// again afterwards.
#pragma once

#include "fpkernel/fp_mode.hpp"

namespace fpsum {

class ModeScope {
 public:
  explicit ModeScope(bool flushing) {
    fpmode::set_startup_mode();
    if (flushing) fpmode::enable_flush_and_denormals_are_zero();
  }
  ~ModeScope() { fpmode::set_startup_mode(); }
  ModeScope(const ModeScope&) = delete;
  ModeScope& operator=(const ModeScope&) = delete;
};

}  // namespace fpsum
