// SPDX-License-Identifier: MIT
// The values of the format around x: what x + a can round to.
#include "explain/neighbours_text.hpp"

#include "decimal/binary_parts.hpp"
#include "explain/exact_of.hpp"
#include "explain/format_shape.hpp"
#include "explain/report_fields.hpp"

namespace fpsum::explain {
namespace {

// Zero counts as finite here. next_below and next_above give an infinity at the ends of the
// format, and this tells those apart.
bool finite(const RealValue& value) {
  const auto kind = decimal::binary_parts(value).kind;
  return kind == decimal::BinaryParts::Kind::Finite || kind == decimal::BinaryParts::Kind::Zero;
}

// The distance from x to a finite neighbour: a power of two.
int spacing_power(const RealValue& x, const RealValue& neighbour) {
  // The exact difference is taken, so nothing is rounded. Example in binary64: for x = 1 the
  // neighbour above is 1 + 2^-52, giving -52, and the one below is 1 - 2^-53, giving -53. The two
  // sides can differ at a power of two.
  return leading_power(exact_sum(exact_of(neighbour), negated(exact_of(x))));
}

std::string power(int exponent) { return "2^" + std::to_string(exponent); }

}  // namespace

void write_neighbours(TextBlock& block, const ExperimentResult& result) {
  const RealValue below = next_below(result.x);
  const RealValue above = next_above(result.x);
  block.heading("neighbours of x");
  block.number("below", finite(below) ? decimal_expansion(exact_of(below)) : "-Infinity (x is the most negative value)");
  block.number("above", finite(above) ? decimal_expansion(exact_of(above)) : "Infinity (x is the largest value)");
  const bool below_finite = finite(below), above_finite = finite(above);
  std::string spacing;
  if (below_finite) spacing += power(spacing_power(result.x, below)) + " below x";
  if (below_finite && above_finite) spacing += ", ";
  if (above_finite) spacing += power(spacing_power(result.x, above)) + " above x";
  block.labelled("spacing", spacing);
  const ExactValue ulp = exact_of(result.ulp);
  // A zero ulp has no leading power, so it is written as 0.
  const std::string ulp_power = ulp.is_zero() ? "0" : power(leading_power(ulp));
  const Field ulp_field = report_fields(result).ulp;
  block.labelled("ulp(x)", ulp_power + ", on fpsum's console: " + std::string(report_labels(precision_of(result.x)).ulp) +
                               std::string(ulp_field.view()));
  const bool a_negative = decimal::binary_parts(result.a).negative;
  // Picks the side that x + a moves toward: a negative a, -0 included, rounds down toward the
  // neighbour below.
  const RealValue& toward_a = a_negative ? below : above;
  if (!finite(toward_a)) return;
  // Half the spacing toward a is the point where x + a stops rounding back to x. Example: x = 1, a
  // > 0 in binary64 gives 2^-53.
  const int half = spacing_power(result.x, toward_a) - 1;
  block.number(a_negative ? "half below" : "half above", power(half) + " = " + decimal_expansion(power_of_two_exact(half)));
}

}  // namespace fpsum::explain
