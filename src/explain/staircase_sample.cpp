// SPDX-License-Identifier: MIT
// One point of the staircase: the experiment's sums for one a, and whether
// a was absorbed, read as zero, or lost to overflow. (Under flush-to-zero a
// non-zero (x + a) - x is a multiple of the spacing at x that is at least
// the smallest normal once a is, so the result itself is never flushed.)
#include "explain/staircase_sample.hpp"

#include <cmath>
#include <variant>

#include "decimal/binary_parts.hpp"
#include "dialogue/experiment_variants.hpp"
#include "explain/experiment_run.hpp"
#include "explain/format_shape.hpp"

namespace fpsum::explain {
namespace {

using Kind = decimal::BinaryParts::Kind;

// x + a as the dialogue's (x+a: ...) record computes it.
RealValue x_plus_a(const RealValue& x, const RealValue& a) {
  return std::visit(
      [&a](const auto& typed_x) -> RealValue {
        using T = std::decay_t<decltype(typed_x)>;
        return dialogue::Variant<T>::x_plus_a(typed_x, std::get<T>(a));
      },
      x);
}

Outcome outcome_of(const RealValue& x, const RealValue& a) {
  if (decimal::binary_parts(a).kind == Kind::Zero) return Outcome::ZeroA;
  if (read_as_zero(a)) return Outcome::ReadAsZero;
  const RealValue rounded = x_plus_a(x, a);
  if (decimal::binary_parts(rounded).kind == Kind::Infinity) return Outcome::Overflow;
  if (bits_of(rounded) == bits_of(x)) return Outcome::Absorbed;
  return Outcome::Kept;
}

}  // namespace

bool read_as_zero(const RealValue& value) {
  return std::visit(
      [](const auto& typed) {
        using T = std::decay_t<decltype(typed)>;
        return dialogue::Variant<T>::is_zero(typed);
      },
      value);
}

double scaled(const RealValue& value, int power) {
  const decimal::BinaryParts parts = decimal::binary_parts(value);
  if (parts.kind != Kind::Finite) return 0.0;
  const double magnitude = std::ldexp(static_cast<double>(parts.significand), parts.exponent - power);
  return parts.negative ? -magnitude : magnitude;
}

StaircaseSample sample_of(const RealValue& x, const RealValue& a, SampleRole role, int reference_power) {
  const Sums sums = experiment_sums(x, a);
  StaircaseSample sample;
  sample.a = a;
  sample.role = role;
  sample.outcome = outcome_of(x, a);
  sample.position = scaled(a, reference_power);
  sample.sum = sample.outcome == Outcome::Overflow ? 0.0 : scaled(sums.sum, reference_power);
  sample.sum_1 = scaled(sums.sum_1, reference_power);
  sample.covers_from = sample.covers_to = sample.position;
  return sample;
}

}  // namespace fpsum::explain
