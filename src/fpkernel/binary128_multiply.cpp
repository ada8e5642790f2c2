#include "fpkernel/binary128.hpp"
#include "fpkernel/binary128_kernel.hpp"

namespace fpsum {

namespace {

using namespace b128kernel;

// Either operand infinite or NaN.
Binary128 multiply_special(const Binary128& a, const Binary128& b, bool negative) {
  if (a.is_nan() || b.is_nan()) return propagate_nan(a, b);
  if (a.is_zero() || b.is_zero()) return b128::kDefaultNaN;  // infinity * 0 is invalid
  return signed_infinity(negative);
}

}  // namespace

Binary128 multiply(const Binary128& a, const Binary128& b) {
  const bool negative = a.sign() != b.sign();
  if (a.biased_exponent() == kMaxBiasedExponent || b.biased_exponent() == kMaxBiasedExponent)
      [[unlikely]] {
    return multiply_special(a, b, negative);
  }
  if (a.is_zero() || b.is_zero()) return signed_zero(negative);
  const Normalized x = normalize(a);
  const Normalized y = normalize(b);
  // Two 113-bit significands: the product lies in [2^224, 2^226). Its top
  // 113 or 114 bits become the significand, the next 64 the extra bits and
  // the remaining 48 only stick.
  const wide::U256 product = wide::multiply_full(x.sig, y.sig);
  const u128 sig = (product.high << 16) | (product.low >> 112);
  const std::uint64_t extra = wide::low_half(product.low >> 48) |
                              ((product.low & ((u128{1} << 48) - 1)) != 0);
  // sig * 2^(x.exp + y.exp - 2 * 16494 + 112) in working form.
  const std::int32_t exp = x.exp + y.exp - (kBias - 1);
  if (sig >= 2 * kImplicitBit) {
    const wide::Extended halved = wide::halve_extended(sig, extra);
    return round_and_pack(negative, exp + 1, halved.sig, halved.extra);
  }
  return round_and_pack(negative, exp, sig, extra);
}

}  // namespace fpsum
