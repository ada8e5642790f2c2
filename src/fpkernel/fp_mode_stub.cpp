// Temporary: replaced by the processor-specific mode files.
#include <xmmintrin.h>

#include "fpkernel/fp_mode.hpp"

namespace fpsum::fpmode {

void set_startup_mode() { _mm_setcsr(0x1F80); }
void enable_flush_and_denormals_are_zero() { _mm_setcsr(_mm_getcsr() | 0x8040); }

}  // namespace fpsum::fpmode
