// SPDX-License-Identifier: MIT
#pragma once

namespace fpsum::fpmode {

// The start-up setting of both the SSE and the x87 unit: exception flags
// cleared, all exceptions masked, round to nearest, flush-to-zero and
// denormals-are-zero off. The x87 precision field is left as it is.
void set_startup_mode();

// The dialogue's setting for binary32/binary64 arithmetic: flush-to-zero and
// denormals-are-zero switched on, everything else left as it is.
void enable_flush_and_denormals_are_zero();

}  // namespace fpsum::fpmode
