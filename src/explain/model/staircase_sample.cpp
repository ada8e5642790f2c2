// SPDX-License-Identifier: MIT
// One point of the staircase: the experiment's sums for one a, and whether
// a was absorbed, read as zero, or lost to overflow. (Under flush-to-zero a
// non-zero (x + a) - x is a multiple of the spacing at x that is at least
// the smallest normal once a is, so the result itself is never flushed.)
#include "explain/model/staircase_sample.hpp"

#include <cmath>
#include <variant>

#include "decimal/binary_parts.hpp"
#include "explain/model/experiment_run.hpp"
#include "explain/model/format.hpp"

namespace fpsum::explain {
namespace {

using Kind = decimal::BinaryParts::Kind;

Outcome outcome_of(const Value& x, const Value& a) {
  if (parts_of(a).kind == Kind::Zero) return Outcome::ZeroA;
  if (read_as_zero(a)) return Outcome::ReadAsZero;
  const Value rounded = add_values(x, a);
  if (parts_of(rounded).kind == Kind::Infinity) return Outcome::Overflow;
  if (rounded.bits == x.bits) return Outcome::Absorbed;
  return Outcome::Kept;
}

}  // namespace

bool read_as_zero(const Value& value) { return compares_equal_to_zero(value); }

double scaled(const Value& value, int power) {
  const decimal::BinaryParts parts = parts_of(value);
  if (parts.kind != Kind::Finite) return 0.0;
  const double magnitude = std::ldexp(static_cast<double>(parts.significand), parts.exponent - power);
  return parts.negative ? -magnitude : magnitude;
}

StaircaseSample sample_of(const Value& x, const Value& a, SampleRole role, int reference_power) {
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
