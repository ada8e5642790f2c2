// SPDX-License-Identifier: MIT
// The rounding of x + a from integer arithmetic on the operands'
// significands, in a window that keeps every bit the rounding looks at.
#include "explain/model/rounding.hpp"

#include <algorithm>
#include <utility>

namespace fpsum::explain {
namespace {

using decimal::BinaryParts;

int top_bit(const BinaryParts& value) { return value.exponent + decimal::bit_length(value.significand) - 1; }

// `value` in units of 2^unit. Bits below the unit are replaced by a one in
// the lowest place when any is set: the caller keeps the unit at least two
// places below every bit the rounding reads, and a value strictly between two
// multiples of 2^(unit + 1) keeps its bits above the unit when that part is
// replaced by half of it.
SumWindow in_units(const BinaryParts& value, int unit) {
  const int shift = value.exponent - unit;
  if (shift >= 0) {
    SumWindow window = SumWindow::from_u128(value.significand);
    window.shift_left(static_cast<std::size_t>(shift));
    return window;
  }
  const int drop = -shift + 1;  // the lowest place of the window stays free for the sticky one
  const u128 kept = drop >= 128 ? 0 : value.significand >> drop;
  const bool lost = drop >= 128 || (value.significand & ((u128{1} << drop) - 1)) != 0;
  SumWindow window = SumWindow::from_u128(kept);
  window.shift_left(1);
  if (lost) window.add_small(1);
  return window;
}

bool window_bit(const SumWindow& window, int index) {
  if (index < 0) return false;
  return ((window.limb(static_cast<std::size_t>(index) / 64) >> (index % 64)) & 1) != 0;
}

bool any_window_bit_below(const SumWindow& window, int index) {
  for (int i = 0; i < index; ++i) {
    if (window_bit(window, i)) return true;
  }
  return false;
}

SumPosition position_of(bool guard, bool round, bool sticky) {
  if (!guard) return round || sticky ? SumPosition::BelowHalf : SumPosition::Exact;
  return round || sticky ? SumPosition::AboveHalf : SumPosition::Half;
}

}  // namespace

bool Rounding::bit(int weight) const { return window_bit(window, weight - window_exponent); }

Rounding rounding_of(Format format, const BinaryParts& x, const BinaryParts& a) {
  Rounding rounding;
  if (x.kind != BinaryParts::Kind::Finite || a.kind != BinaryParts::Kind::Finite) return rounding;
  rounding.formed = true;
  const FormatShape shape = shape_of(format);
  const bool x_larger = top_bit(x) >= top_bit(a);
  const BinaryParts& larger = x_larger ? x : a;
  // x + a is rounded at most one place below the larger operand's last
  // place (below a power of two) unless the operands cancel, and then the
  // smaller has no bits that far down: five places below it the window
  // holds every bit the rounding reads.
  const int unit = larger.exponent - 5;
  SumWindow left = in_units(x, unit), right = in_units(a, unit);
  bool negative = x.negative;
  if (x.negative == a.negative) {
    left.add(right);
  } else {
    if (compare(left, right) < 0) {
      std::swap(left, right);
      negative = a.negative;
    }
    left.subtract(right);
  }
  rounding.window = left;
  rounding.window_exponent = unit;
  if (left.is_zero()) {
    rounding.sum_is_zero = true;
    return rounding;
  }
  rounding.negative = negative;
  rounding.top = unit + static_cast<int>(left.bit_length()) - 1;
  rounding.place = std::max(rounding.top - shape.fraction_bits(), shape.min_quantum());
  const int dropped = rounding.place - unit;  // bits of the window below the rounding place
  rounding.guard = window_bit(left, dropped - 1);
  rounding.round = window_bit(left, dropped - 2);
  rounding.sticky = any_window_bit_below(left, dropped - 2);
  rounding.position = position_of(rounding.guard, rounding.round, rounding.sticky);
  return rounding;
}

}  // namespace fpsum::explain
