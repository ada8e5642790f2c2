// SPDX-License-Identifier: MIT
// The steps of (x + a) - x, computed with the dialogue's arithmetic at every
// point where they can change.
#include "explain/staircase.hpp"

#include <cmath>
#include <cstdio>

#include "decimal/binary_parts.hpp"
#include "explain/model/experiment_run.hpp"
#include "explain/model/hex_float_input.hpp"
#include "fpkernel/ulp.hpp"

namespace fpsum::explain {
namespace {

// eighths * 2^(ulp_power - 3) in the format of x, written as the hexadecimal
// float it is and rounded once, as typing it would give it.
RealValue eighths_of_ulp(Precision precision, int ulp_power, int eighths) {
  char text[48];
  std::snprintf(text, sizeof text, "0x%xp%d", eighths, ulp_power - 3);
  Value value;
  (void)read_hex_float(text, format_of(precision), value);
  return real_of(value);
}

// `value` / 2^ulp_power as a double (exact for the small multiples here).
double in_ulps(const RealValue& value, int ulp_power) {
  const decimal::BinaryParts parts = decimal::binary_parts(value);
  if (parts.kind == decimal::BinaryParts::Kind::Zero) return 0.0;
  if (parts.kind != decimal::BinaryParts::Kind::Finite) return std::nan("");
  const double magnitude = std::ldexp(static_cast<double>(parts.significand), parts.exponent - ulp_power);
  return parts.negative ? -magnitude : magnitude;
}

}  // namespace

bool compute_staircase(const RealValue& x, Staircase& staircase) {
  const decimal::BinaryParts x_parts = decimal::binary_parts(x);
  if (x_parts.kind == decimal::BinaryParts::Kind::Infinity || x_parts.kind == decimal::BinaryParts::Kind::NaN) {
    return false;
  }
  staircase.ulp = std::visit([](const auto& typed_x) -> RealValue { return ulp(typed_x); }, x);
  const decimal::BinaryParts ulp_parts = decimal::binary_parts(staircase.ulp);
  if (ulp_parts.kind != decimal::BinaryParts::Kind::Finite) return false;
  const int ulp_power = ulp_parts.exponent + decimal::bit_length(ulp_parts.significand) - 1;
  const Precision precision = precision_of(x);
  staircase.point_a.clear();
  for (int j = 0; j <= Staircase::kSteps; ++j) {
    const RealValue a = eighths_of_ulp(precision, ulp_power, 2 * j);
    staircase.point_a.push_back(a);
    const Sums sums = experiment_sums(value_of(x), value_of(a));
    staircase.at_point[j] = in_ulps(real_of(sums.sum), ulp_power);
    staircase.sum_1_at_point[j] = in_ulps(real_of(sums.sum_1), ulp_power);
    if (j == Staircase::kSteps) break;
    const RealValue middle = eighths_of_ulp(precision, ulp_power, 2 * j + 1);
    staircase.inside[j] = in_ulps(real_of(experiment_sums(value_of(x), value_of(middle)).sum), ulp_power);
    staircase.inside_a[j] = in_ulps(middle, ulp_power);
  }
  return true;
}

bool sum_follows_a(const Staircase& staircase) {
  for (int j = 0; j < Staircase::kSteps; ++j) {
    if (staircase.at_point[j] != j / 4.0 || staircase.inside[j] != staircase.inside_a[j]) return false;
  }
  return true;
}

}  // namespace fpsum::explain
