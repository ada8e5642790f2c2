// SPDX-License-Identifier: MIT
#include "fpkernel/binary128_kernel.hpp"

namespace fpsum::b128kernel {

namespace {

// The NaN's bits without the sign, compared as one unsigned number.
constexpr u128 magnitude_bits(const Binary128& x) { return to_bits(x) & ~sign_bit(true); }

constexpr Binary128 quieted(const Binary128& nan) {
  return Binary128{nan.lo, nan.hi | Binary128::kQuietBit};
}

// Two NaNs: a quiet one wins over a signalling one; between two of the same
// kind the larger magnitude wins, and on a tie b when a is positive, else a.
const Binary128& choose_between_nans(const Binary128& a, const Binary128& b) {
  if (a.is_signaling_nan() != b.is_signaling_nan()) return a.is_signaling_nan() ? b : a;
  const u128 magnitude_a = magnitude_bits(a);
  const u128 magnitude_b = magnitude_bits(b);
  if (magnitude_a != magnitude_b) return magnitude_a > magnitude_b ? a : b;
  return a.sign() ? a : b;
}

}  // namespace

Binary128 propagate_nan(const Binary128& a, const Binary128& b) {
  if (!b.is_nan()) return quieted(a);
  if (!a.is_nan()) return quieted(b);
  return quieted(choose_between_nans(a, b));
}

}  // namespace fpsum::b128kernel
