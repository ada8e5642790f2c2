// SPDX-License-Identifier: MIT
// The values of the format next to x, and the spacing to them.
#include "explain/model/neighbours.hpp"

#include <algorithm>

namespace fpsum::explain {
namespace {

// Under flush-to-zero the arithmetic never delivers a subnormal value: the
// nearest it can deliver on that side is a zero, or past a zero the
// smallest normal value.
Value deliverable(const Value& neighbour, const Value& x, bool flushing, bool& skipped) {
  if (!flushing) return neighbour;
  if (is_zero(x)) {
    skipped = true;
    return smallest_normal(x.format, is_negative(neighbour));
  }
  if (!is_subnormal(neighbour)) return neighbour;
  skipped = true;
  return zero_of(x.format, is_negative(neighbour));
}

// |neighbour - x| as a power of two: both finite and one step apart, so the
// difference is one unit of the smaller last place, or the smallest normal
// value itself across a flushed range.
std::optional<int> spacing(const Value& x, const Value& neighbour) {
  if (!is_finite(neighbour)) return std::nullopt;
  if (is_zero(x)) return leading_power(neighbour);
  if (is_zero(neighbour)) return leading_power(x);
  return std::min(last_place(x), last_place(neighbour));
}

UlpRule ulp_rule(const Value& x, const Value& x_seen, const Neighbours& around) {
  if (!is_finite(x)) return UlpRule::NotFinite;
  if (is_zero(x)) return UlpRule::ZeroX;
  // Only binary64's exponent(x) compares x with 0 in the processor's mode.
  if (is_zero(x_seen) && x.format == Format::Double) return UlpRule::FlushedX;
  const std::optional<int> outward = is_negative(x) ? around.spacing_below : around.spacing_above;
  if (is_subnormal(x) && around.ulp_power != outward) return UlpRule::SubnormalX;
  return UlpRule::Spacing;
}

}  // namespace

Neighbours neighbours_of(const Value& x, const Value& x_seen, const Value& ulp, bool flushing) {
  Neighbours around;
  around.below = next_below(x_seen);
  around.above = next_above(x_seen);
  if (!is_finite(x_seen)) {
    around.ulp_rule = UlpRule::NotFinite;
    return around;
  }
  const bool flush = flushing && can_flush(x.format);
  around.below = deliverable(around.below, x_seen, flush, around.subnormals_skipped);
  around.above = deliverable(around.above, x_seen, flush, around.subnormals_skipped);
  around.spacing_below = spacing(x_seen, around.below);
  around.spacing_above = spacing(x_seen, around.above);
  if (is_finite(ulp) && !is_zero(ulp)) around.ulp_power = leading_power(ulp);
  around.ulp_rule = ulp_rule(x, x_seen, around);
  return around;
}

}  // namespace fpsum::explain
