// SPDX-License-Identifier: MIT
// The rounding position of x + a from integer arithmetic on the operands'
// significands: a few limbs suffice, since operands far apart need no sum.
#include "explain/rounding_position.hpp"

#include <algorithm>

#include "decimal/big_uint.hpp"
#include "explain/format_shape.hpp"

namespace fpsum::explain {
namespace {

// Operands whose leading bits are at most p + 2 places apart (the others are
// decided without the sum), two significands of at most 113 bits: under 256 bits.
using Near = decimal::BigUint<6>;

int top_bit(const decimal::BinaryParts& value) { return value.exponent + decimal::bit_length(value.significand) - 1; }

bool bit_of(const Near& magnitude, int index) {
  return ((magnitude.limb(static_cast<std::size_t>(index) / 64) >> (index % 64)) & 1) != 0;
}

Near aligned(const decimal::BinaryParts& value, int exponent) {
  Near magnitude = Near::from_u128(value.significand);
  magnitude.shift_left(static_cast<std::size_t>(value.exponent - exponent));
  return magnitude;
}

// |x + a| as a magnitude times 2^exponent.
Near exact_magnitude(const decimal::BinaryParts& x, const decimal::BinaryParts& a, int& exponent) {
  exponent = std::min(x.exponent, a.exponent);
  Near left = aligned(x, exponent);
  Near right = aligned(a, exponent);
  if (x.negative == a.negative) {
    left.add(right);
    return left;
  }
  if (compare(left, right) < 0) std::swap(left, right);
  left.subtract(right);
  return left;
}

}  // namespace

SumPosition sum_position(Precision precision, const decimal::BinaryParts& x, const decimal::BinaryParts& a) {
  using Kind = decimal::BinaryParts::Kind;
  if (x.kind != Kind::Finite || a.kind != Kind::Finite) return SumPosition::Exact;  // a zero operand
  const FormatShape shape = shape_of(precision);
  const int p = shape.precision_bits;
  // Far apart: the smaller operand lies below a quarter of the larger one's
  // last place, less than half of the spacing on either side of it (below a
  // power of two the spacing is half the last place). The sum then lies just
  // beyond the larger operand (same signs) or just short of it (opposite
  // signs), and the larger operand is the nearer candidate either way.
  const bool x_larger = top_bit(x) >= top_bit(a);
  const decimal::BinaryParts& larger = x_larger ? x : a;
  const decimal::BinaryParts& smaller = x_larger ? a : x;
  if (top_bit(smaller) <= larger.exponent - 3) {
    return x.negative == a.negative ? SumPosition::BelowHalf : SumPosition::AboveHalf;
  }
  int exponent = 0;
  const Near sum = exact_magnitude(x, a, exponent);
  if (sum.is_zero()) return SumPosition::Exact;
  const int top = exponent + static_cast<int>(sum.bit_length()) - 1;
  const int quantum = std::max(top - (p - 1), shape.min_quantum());
  const int dropped = quantum - exponent;  // bits below the last place of the result
  if (dropped <= 0) return SumPosition::Exact;
  const bool half_bit = bit_of(sum, dropped - 1);
  bool below = false;
  for (int index = 0; index < dropped - 1 && !below; ++index) below = bit_of(sum, index);
  if (!half_bit) return below ? SumPosition::BelowHalf : SumPosition::Exact;
  return below ? SumPosition::AboveHalf : SumPosition::Half;
}

}  // namespace fpsum::explain
