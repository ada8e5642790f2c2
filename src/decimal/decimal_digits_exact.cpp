// SPDX-License-Identifier: MIT
// The exact path of the converter: |value| / 10^X as a ratio of two big
// integers, from which the digits are taken one at a time by long division.
// Only the requested digits are produced, however long the full expansion is.
#include <cstddef>

#include "decimal/big_uint.hpp"
#include "decimal/decimal_digits.hpp"

namespace fpsum::decimal {
namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

// Numerator and denominator reach about 11570 bits at the ends of the
// binary128 range (2^16384 / 10^4932, and 2^-16494 * 10^4966); 192 limbs
// (12288 bits) leave room for the factor ten of the digit loop.
using Big = BigUint<192>;

// floor(number / 2^shift), cut to its low 128 bits.
u128 bits_above(const Big& number, std::size_t shift) {
  const std::size_t index = shift / 64;
  const unsigned offset = static_cast<unsigned>(shift % 64);
  const u128 low = number.limb(index) | (static_cast<u128>(number.limb(index + 1)) << 64);
  if (offset == 0) return low;
  return (low >> offset) | (static_cast<u128>(number.limb(index + 2)) << (128 - offset));
}

// Requires numerator < 10 * denominator. Returns floor(numerator /
// denominator) and leaves the remainder in `numerator`.
int take_digit(Big& numerator, const Big& denominator) {
  // Both cut to the 64 leading bits of the denominator, N' = floor(N / 2^k)
  // and D' = floor(D / 2^k) with D' >= 2^63: the estimate floor(N' / D') is
  // the digit q or q + 1. Never less: with N = q D + r, N' >= floor(q D /
  // 2^k) >= q D'. At most one more: N' / D' <= N / (D - 2^k) < (N / D)(1 +
  // 2^-62) < q + 1 + 10 * 2^-62.
  const std::size_t bits = denominator.bit_length();
  const std::size_t shift = bits > 64 ? bits - 64 : 0;
  const u64 estimate = static_cast<u64>(bits_above(numerator, shift) /
                                        static_cast<u64>(bits_above(denominator, shift)));
  Big product;  // stays a normalised zero for a zero estimate
  if (estimate != 0) {
    product = denominator;
    product.multiply_small(estimate);
  }
  u64 digit = estimate;
  if (compare(product, numerator) > 0) {
    product.subtract(denominator);
    --digit;
  }
  numerator.subtract(product);
  return static_cast<int>(digit);
}

Rest rest_of(const Big& remainder, const Big& denominator) {
  if (remainder.is_zero()) return Rest::Zero;
  Big twice = remainder;
  twice.shift_left(1);
  const int order = compare(twice, denominator);
  return order < 0 ? Rest::BelowHalf : order == 0 ? Rest::Half : Rest::AboveHalf;
}

}  // namespace

TruncatedDecimal exact_truncated_decimal(const BinaryParts& value, int count) {
  // X = floor(log10 |value|) is the estimate or one more; the loop below
  // settles it exactly.
  int exponent = decimal_exponent_estimate(value);
  Big numerator = Big::from_u128(value.significand);
  Big denominator(1);
  // numerator / denominator = significand * 2^(e - X) * 5^(-X)
  const int twos = value.exponent - exponent;
  if (twos >= 0) numerator.shift_left(static_cast<std::size_t>(twos));
  else denominator.shift_left(static_cast<std::size_t>(-twos));
  if (exponent <= 0) numerator.multiply_pow5(static_cast<unsigned>(-exponent));
  else denominator.multiply_pow5(static_cast<unsigned>(exponent));

  // |value| >= 10^estimate: numerator / denominator >= 1 already, and below
  // 100, so the denominator grows tenfold once at most.
  Big ten_denominators = denominator;
  ten_denominators.multiply_small(10);
  if (compare(numerator, ten_denominators) >= 0) {
    denominator = ten_denominators;
    ++exponent;
  }

  TruncatedDecimal result;
  result.digits.count = count;
  result.digits.exponent = exponent;
  for (int i = 0; i < count; ++i) {
    if (i > 0) numerator.multiply_small(10);
    result.digits.digit[i] = static_cast<char>('0' + take_digit(numerator, denominator));
  }
  result.rest = rest_of(numerator, denominator);
  return result;
}

}  // namespace fpsum::decimal
