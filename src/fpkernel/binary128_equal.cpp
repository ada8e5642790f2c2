// SPDX-License-Identifier: MIT
#include "fpkernel/binary128.hpp"

namespace fpsum {

// IEEE equality as 0 or 1 rather than a bit comparison.
int equal(const Binary128& a, const Binary128& b) {
  // Tested first, so a NaN never equals itself, even bit for bit.
  if (a.is_nan() || b.is_nan()) return 0;
  // +0 and -0 differ only in the sign bit yet compare equal.
  if (a.is_zero() && b.is_zero()) return 1;
  return same_bits(a, b) ? 1 : 0;
}

}  // namespace fpsum
