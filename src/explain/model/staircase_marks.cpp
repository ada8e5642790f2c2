// SPDX-License-Identifier: MIT
// Where x + a crosses a power of two whose binade below has another
// spacing: the exact a of each crossing, from x's bits.
#include "explain/model/staircase_marks.hpp"

#include <algorithm>
#include <cmath>

#include "decimal/binary_parts.hpp"
#include "explain/model/format.hpp"

namespace fpsum::explain {
namespace {

// |2^m - significand * 2^exponent| (or the sum, when `add`) / 2^reference,
// exact whenever the two terms fit in 126 bits side by side; else one term
// is so much larger that a double's rounding cannot show.
double scaled_distance(int m, u128 significand, int exponent, bool add, int reference) {
  const int base = std::min(m, exponent);
  const int m_shift = m - base;
  const int x_shift = exponent - base;
  if (m_shift <= 126 && x_shift + decimal::bit_length(significand) <= 126) {
    const u128 power = u128{1} << m_shift;
    const u128 x = significand << x_shift;
    const u128 distance = add ? power + x : (power > x ? power - x : x - power);
    return std::ldexp(static_cast<double>(distance), base - reference);
  }
  const double power = std::ldexp(1.0, m - reference);
  const double x = std::ldexp(static_cast<double>(significand), exponent - reference);
  return add ? power + x : std::fabs(power - x);
}

struct SpanLimits {
  double lowest;  // positions below are outside (0 on a linear span: a > 0 only)
  double highest;
};

SpanLimits limits_of(const StaircaseSpan& span) {
  if (span.scale == AxisScale::Linear) return {0.0, static_cast<double>(span.range)};
  return {std::ldexp(1.0, span.bottom_power - span.range - span.top_power), std::ldexp(1.0, span.range)};
}

}  // namespace

std::vector<SpacingChange> spacing_changes(const Staircase& staircase) {
  std::vector<SpacingChange> changes;
  const decimal::BinaryParts x = parts_of(staircase.x);
  if (staircase.x_read_as_zero || x.kind != decimal::BinaryParts::Kind::Finite) return changes;
  const FormatShape shape = shape_of(staircase.x.format);
  const int first = shape.min_quantum() + shape.precision_bits;  // the lowest power where the spacing doubles
  const int last = shape.bias();                                 // the highest power below the overflow
  const int leading = x.exponent + decimal::bit_length(x.significand) - 1;
  const SpanLimits limits = limits_of(staircase.span);
  const auto add = [&](int m, bool negative, bool away_from_x) {
    const double position = scaled_distance(m, x.significand, x.exponent, away_from_x, staircase.span.top_power);
    if (position > limits.highest || changes.size() == kMostSpacingChanges) return false;
    const bool at_x = position == 0 && staircase.span.scale == AxisScale::Linear;
    if (position > limits.lowest || at_x) changes.push_back({position, negative, m, m - shape.precision_bits});
    return true;
  };
  if (!x.negative) {
    for (int m = std::max(leading + 1, first); m <= last; ++m) {
      if (!add(m, false, false)) break;
    }
    return changes;
  }
  // x + a climbs towards 0 through the powers below |x| (from x itself when
  // it is one), then away from it.
  for (int m = leading; m >= first; --m) {
    if (!add(m, true, false)) return changes;
  }
  for (int m = first; m <= last; ++m) {
    if (!add(m, false, true)) break;
  }
  return changes;
}

}  // namespace fpsum::explain
