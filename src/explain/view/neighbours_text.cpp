// SPDX-License-Identifier: MIT
// The values of the format around x: what x + a can round to.
#include "explain/view/neighbours_text.hpp"

#include <string>
#include <vector>

#include "explain/lang/translate.hpp"
#include "explain/model/exact_of.hpp"

namespace fpsum::explain {
namespace {

std::string power(int exponent) { return "2^" + std::to_string(exponent); }

// A finite neighbour is shown as its exact decimal. An infinite one shows its sign and the reason
// `beyond`, since no finite value lies on that side.
std::string neighbour_text(const Value& neighbour, std::string_view beyond) {
  if (is_finite(neighbour)) return decimal_expansion(exact_of(neighbour));
  return std::string(is_negative(neighbour) ? "-Infinity" : "Infinity") + " (" + std::string(beyond) + ")";
}

// Either side may be absent, and the comma appears only when both are present. For example, below
// -53 and above -52 give "2^-53 below x, 2^-52 above x".
std::string spacing_text(const Neighbours& around) {
  std::string text;
  if (around.spacing_below) text += fill(tr("{} below x"), power(*around.spacing_below));
  if (around.spacing_below && around.spacing_above) text += ", ";
  if (around.spacing_above) text += fill(tr("{} above x"), power(*around.spacing_above));
  return text;
}

// Why ulp(x) is not the spacing at x, when it is not.
std::vector<std::string> ulp_rule_lines(const Neighbours& around, int precision_bits) {
  // The Spacing and NotFinite rules add no lines, because nothing needs explaining there.
  switch (around.ulp_rule) {
    case UlpRule::ZeroX:
      return {tr("fpsum's ulp(x) = 2^(exponent(x) - p) takes exponent(0) = 0,"),
              fill(tr("so ulp(0) = 2^-{}: fpsum's rule, not the spacing at 0"), std::to_string(precision_bits))};
    case UlpRule::SubnormalX:
      // A subnormal x whose rule still yields a power is told it lies below the subnormals'
      // spacing; with no power, the result has rounded to 0.
      if (around.ulp_power) return {tr("x is subnormal: 2^(exponent(x) - p) lies below"), tr("the spacing of the subnormals")};
      return {tr("x is subnormal: 2^(exponent(x) - p) lies below"), tr("the smallest subnormal and rounds to 0")};
    case UlpRule::FlushedX:
      return {tr("x is subnormal, and exponent(x) first compares x with 0,"),
              tr("which denormals-are-zero makes true: ulp(x) as for x = 0")};
    case UlpRule::Spacing:
    case UlpRule::NotFinite: break;
  }
  return {};
}

}  // namespace

// Both neighbours are always written, then the spacing, then ulp(x) with the lines for its rule,
// and last the half spacing on a's side.
void write_neighbours(TextBlock& block, const Explanation& explanation) {
  const ExperimentFacts& facts = explanation.facts;
  const Neighbours& around = explanation.neighbours;
  const Format format = facts.result.x.format;
  block.heading(facts.judgement.x_flushed ? tr("neighbours of x, read as 0 by the arithmetic") : tr("neighbours of x"));
  block.uses(Term::Neighbours);
  block.number(tr("below"), neighbour_text(around.below, tr("x is the most negative value")));
  block.number(tr("above"), neighbour_text(around.above, tr("x is the largest value")));
  if (around.subnormals_skipped) {
    block.continued(tr("(flush-to-zero delivers no subnormal value between them)"));
  }
  block.labelled(tr("spacing"), spacing_text(around));
  block.uses(Term::Spacing);
  // A missing ulp power is shown as "0".
  const std::string ulp_power = around.ulp_power ? power(*around.ulp_power) : "0";
  std::string ulp_line = ulp_power;
  // The console form is added only for fpsum formats, built from the report label and the report
  // field.
  if (is_fpsum_format(format)) {
    ulp_line += fill(tr(", on fpsum's console: {}"),
                     std::string(report_labels(format).ulp) + std::string(facts.fields.ulp.view()));
  }
  block.labelled(tr("ulp(x)"), ulp_line);
  block.uses(Term::Ulp);
  for (const std::string& line : ulp_rule_lines(around, shape_of(format).precision_bits)) block.continued(line);
  const bool a_negative = is_negative(facts.result.a);
  // The side is chosen by a's sign: a negative a can only move x + a down. When there is no
  // spacing on that side, the half line is left out.
  const std::optional<int>& toward_a = a_negative ? around.spacing_below : around.spacing_above;
  if (!toward_a) return;
  // Half the spacing is one power lower: a spacing of 2^-52 gives the line "2^-53 = " followed by
  // that power's exact decimal.
  const int half = *toward_a - 1;
  block.number(a_negative ? tr("half below") : tr("half above"),
               NumberText{power(half) + " = ", decimal_expansion(power_of_two_exact(half)), ""});
}

}  // namespace fpsum::explain
