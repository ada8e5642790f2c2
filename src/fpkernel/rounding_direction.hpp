// SPDX-License-Identifier: MIT
#pragma once

// The rounding direction that directs the binary128 operations, read where
// the target keeps it, and the names the kernel compares it with:
// kToNearest, kUpward, kDownward (toward zero is any other value). Only the
// read differs from one target to another.

#if defined(__x86_64__)
#include "fpkernel/rounding_direction_x86_64.hpp"
#elif defined(__wasm__)
#include "fpkernel/rounding_direction_wasm.hpp"
#else
#include "fpkernel/rounding_direction_fenv.hpp"
#endif
