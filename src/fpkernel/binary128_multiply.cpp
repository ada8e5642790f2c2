// SPDX-License-Identifier: MIT
#include "fpkernel/binary128.hpp"
#include "fpkernel/binary128_kernel.hpp"

namespace fpsum {

namespace {

using namespace b128kernel;

// The rounded product of two nonzero finite operands in working form.
inline Binary128 multiply_normalized(bool negative, const Normalized& x, const Normalized& y) {
  // x.sig moved up to bit 127 and y.sig to bit 113: the 227- or 228-bit
  // product then has its leading bit at 240 or 241, so its high half is the
  // significand (113 or 114 bits), and the low half gives the extra bits.
  const wide::U256 product = wide::multiply_full(x.sig << 15, y.sig << 1);
  const std::uint64_t extra = wide::high_half(product.low) | (wide::low_half(product.low) != 0);
  // x.sig * y.sig * 2^(x.exp + y.exp - 2 * 16494), and product.high = x.sig * y.sig / 2^112.
  const std::int32_t exp = x.exp + y.exp - (kBias - 1);
  const Renormalized sig = renormalize_carry(product.high, extra);
  return round_and_pack(negative, exp + sig.carry, sig.sig, sig.extra);
}

// Operands that are not both normal: subnormals, zeros, infinities, NaNs.
Binary128 multiply_unusual(const Binary128& a, const Binary128& b, bool negative) {
  const bool nonzero_finite = a.is_finite() && b.is_finite() && !a.is_zero() && !b.is_zero();
  if (nonzero_finite) return multiply_normalized(negative, normalize(a), normalize(b));
  if (a.is_nan() || b.is_nan()) return propagate_nan(a, b);
  if (a.is_zero() || b.is_zero()) {
    return a.is_finite() && b.is_finite() ? signed_zero(negative) : b128::kDefaultNaN;  // infinity * 0
  }
  return signed_infinity(negative);
}

}  // namespace

Binary128 multiply(const Binary128& a, const Binary128& b) {
  const bool negative = a.sign() != b.sign();
  if (!both_normal(a, b)) [[unlikely]] return multiply_unusual(a, b, negative);
  return multiply_normalized(negative, normal_operand(a), normal_operand(b));
}

}  // namespace fpsum
