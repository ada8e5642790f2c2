#include "fpkernel/binary128.hpp"
#include "fpkernel/binary128_kernel.hpp"

namespace fpsum {

namespace {

using namespace b128kernel;

// One 64-bit digit of long division in base 2^64 (Knuth's algorithm D with a
// two-digit divisor). Requires remainder < divisor and divisor >= 2^127.
// Returns floor(remainder * 2^64 / divisor) and leaves the new remainder.
inline std::uint64_t next_quotient_digit(u128& remainder, u128 divisor) {
  const std::uint64_t d1 = wide::high_half(divisor), d0 = wide::low_half(divisor);
  const std::uint64_t r1 = wide::high_half(remainder), r0 = wide::low_half(remainder);
  // Estimate from the top digits; with a normalised divisor the estimate is
  // at most two too large, and the test against d0 removes all but one.
  std::uint64_t digit;
  u128 partial;  // (r1:r0) - digit * d1
  if (r1 < d1) {
    std::uint64_t rest;
    digit = wide::divide_128_by_64(r1, r0, d1, rest);
    partial = rest;
  } else {
    digit = ~std::uint64_t{0};
    partial = u128{r0} + d1;
  }
  while (wide::high_half(partial) == 0 && u128{digit} * d0 > (partial << 64)) {
    --digit;
    partial += d1;
  }
  // remainder * 2^64 - digit * divisor, in three digits.
  const u128 low_product = u128{digit} * d0;
  const u128 high_product = u128{digit} * d1;
  const u128 middle = u128{wide::high_half(low_product)} + wide::low_half(high_product);
  const u128 subtrahend = wide::make_u128(wide::low_half(middle), wide::low_half(low_product));
  const std::uint64_t top = wide::high_half(high_product) + wide::high_half(middle);
  const u128 shifted = wide::make_u128(r0, 0);
  const bool borrow = shifted < subtrahend;
  remainder = shifted - subtrahend;
  if (r1 - top - borrow != 0) {  // one too large: add the divisor back
    --digit;
    remainder += divisor;
  }
  return digit;
}

// Below this working exponent a significand is shifted down by more than 115
// places when it is denormalised: all of it lands below the rounding bit, so
// only its being nonzero matters and the digits need not be computed.
constexpr std::int32_t kOnlyStickyExp = -116;

// The rounded quotient of two nonzero finite operands in working form.
inline Binary128 divide_normalized(bool negative, const Normalized& x, const Normalized& y) {
  // Dividend and divisor moved to the top of 128 bits with the dividend in
  // [divisor / 2, divisor), so the 128-bit quotient lies in [2^127, 2^128):
  // 113 significand bits, 15 more for rounding, and the remainder as sticky.
  const bool smaller = x.sig < y.sig;
  // The quotient's significand will be (x.sig / y.sig) * 2^113 (or 2^112).
  const std::int32_t exp = x.exp - y.exp + (smaller ? kBias - 2 : kBias - 1);
  if (exp < kOnlyStickyExp) [[unlikely]] return round_and_pack(negative, exp, kImplicitBit, 0);
  u128 remainder = x.sig << (smaller ? 15 : 14);
  const u128 divisor = y.sig << 15;
  const std::uint64_t high_digit = next_quotient_digit(remainder, divisor);
  const std::uint64_t low_digit = next_quotient_digit(remainder, divisor);
  const u128 quotient = wide::make_u128(high_digit, low_digit);
  const std::uint64_t extra = (low_digit << 49) | (remainder != 0);
  return round_and_pack(negative, exp, quotient >> 15, extra);
}

// Operands that are not both normal: subnormals, zeros, infinities, NaNs.
Binary128 divide_unusual(const Binary128& a, const Binary128& b, bool negative) {
  const bool nonzero_finite = a.is_finite() && b.is_finite() && !a.is_zero() && !b.is_zero();
  if (nonzero_finite) return divide_normalized(negative, normalize(a), normalize(b));
  if (a.is_nan() || b.is_nan()) return propagate_nan(a, b);
  if (a.is_infinity()) return b.is_infinity() ? b128::kDefaultNaN : signed_infinity(negative);
  if (b.is_infinity()) return signed_zero(negative);
  if (b.is_zero()) return a.is_zero() ? b128::kDefaultNaN : signed_infinity(negative);
  return signed_zero(negative);  // 0 / finite nonzero
}

}  // namespace

Binary128 divide(const Binary128& a, const Binary128& b) {
  const bool negative = a.sign() != b.sign();
  if (!both_normal(a, b)) [[unlikely]] return divide_unusual(a, b, negative);
  return divide_normalized(negative, normal_operand(a), normal_operand(b));
}

}  // namespace fpsum
