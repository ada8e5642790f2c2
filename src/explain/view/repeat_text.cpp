// SPDX-License-Identifier: MIT
// Many additions in a row, laid out as text.
#include "explain/view/repeat_text.hpp"

#include <cstdio>

#include "explain/lang/translate.hpp"
#include "explain/model/exact_of.hpp"
#include "explain/model/report_fields.hpp"
#include "explain/view/plain_number.hpp"
#include "explain/view/text_block.hpp"

namespace fpsum::explain {
namespace {

// Stretches shown whole; more are shortened to their first and last ones.
constexpr std::size_t kStretchesShown = 12;

std::string power(int exponent) { return "2^" + std::to_string(exponent); }

std::string count_text(std::uint64_t count) { return std::to_string(count); }

// NaN and the infinities are named before exact_of is reached, so it only ever sees finite values.
// Finite values get every decimal digit.
std::string value_digits(const Value& value) {
  if (is_nan(value)) return "NaN";
  if (!is_finite(value)) return is_negative(value) ? "-Infinity" : "Infinity";
  return decimal_expansion(exact_of(value));
}

// The value as fpsum's report writes a sum, or its shortest decimal in the
// formats fpsum has no report for.
void write_record(TextBlock& block, const Value& value) {
  // Formats with a fpsum report show the sum as that report labels it. The others show their
  // shortest decimal and mark the glossary's word for it. Both are followed by the exact digits.
  if (is_fpsum_format(value.format)) {
    block.labelled(tr("report"), std::string(report_labels(value.format).sum) + std::string(sum_field(value).view()));
  } else {
    block.labelled(tr("shortest"), plain_number(value).view());
    block.uses(Term::Shortest);
  }
  block.number(tr("exact"), value_digits(value));
}

void write_error(TextBlock& block, const SumError& error) {
  // Without a defined error there is nothing to print but the reason. The relative error gets a
  // line of its own only where it is defined.
  if (!error.defined) {
    block.indented(tr("no error to measure: the sum or the exact value is not finite"));
    return;
  }
  block.labelled(tr("error"), fill(tr("{} ulp (ulp = {}, the last place of the exact sum's binade)"),
                                   significant_text(error.ulps), power(error.ulp_exponent)));
  if (error.relative_defined) block.labelled(tr("relative"), significant_text(error.relative));
}

void write_operands(TextBlock& block, const RepeatExplanation& explanation) {
  block.heading(fill(tr("s = x, then s = s + a, {} times"), count_text(explanation.count)));
  block.number("x", value_digits(explanation.x));
  block.number("a", value_digits(explanation.a));
  // a_read is what the additions used. When it differs from a, the line says that a was read as 0.
  if (explanation.a_read != explanation.a) {
    block.indented(tr("a is subnormal: denormals-are-zero reads it as 0 in every addition"));
  }
}

void write_stall(TextBlock& block, const RepeatExplanation& explanation) {
  if (!explanation.stall) {
    block.heading(tr("s never stopped growing"));
    block.indented(fill(tr("every one of the {} additions changed s"), count_text(explanation.count)));
    return;
  }
  const RepeatStall& stall = *explanation.stall;
  block.heading(tr("where s stopped growing"));
  block.number(tr("step"), NumberText{"", count_text(stall.step), ""});
  block.number(tr("s stays"), value_digits(stall.value));
  // A negative a moves s toward its lower neighbour, so the gap named is the one below s, and
  // otherwise the one above.
  const bool below = is_negative(explanation.a_read);
  switch (stall.reason) {
    case StallReason::AddendZero: block.indented(tr("a is 0 to the additions: s + a = s from the first one")); break;
    case StallReason::BelowHalfGap:
      block.indented(fill(below ? tr("s's neighbour below lies {} away: a is less than half of that,")
                                : tr("s's neighbour above lies {} away: a is less than half of that,"),
                          power(stall.gap_exponent)));
      block.indented(tr("so s + a rounds back to s: a is absorbed"));
      block.uses(Term::Absorbed);
      break;
    case StallReason::TieToEven:
      block.indented(fill(below ? tr("s's neighbour below lies {} away: a is exactly half of that,")
                                : tr("s's neighbour above lies {} away: a is exactly half of that,"),
                          power(stall.gap_exponent)));
      block.indented(tr("a tie, and the even rule keeps s, whose last significand bit is 0: a is absorbed"));
      block.uses(Term::Tie);
      block.uses(Term::Absorbed);
      break;
    case StallReason::NotFinite: block.indented(tr("s is infinite or NaN, and stays so")); break;
  }
  // The stall step counts among the lost additions. For example, count 10 with a stall at step 7
  // loses 10 - 7 + 1 = 4, steps 7 to 10. A stall at the last step prints no such line.
  if (stall.step < explanation.count) {
    block.indented(fill(tr("from then on every addition adds nothing: {} of the {} were lost"),
                        count_text(explanation.count - stall.step + 1), count_text(explanation.count)));
  }
  block.uses(Term::Spacing);
}

void write_stretch(TextBlock& block, const RepeatStretch& stretch) {
  // First step 5 with 5 steps reads "steps 5 to 9". The cases that follow are tried in order: an
  // unknown increment shows the start and end values, an unrounded one adds a exactly, a zero
  // significand means a was absorbed, and otherwise the rounded increment's digits are shown.
  const std::string steps = stretch.steps == 1
                                ? fill(tr("step {}"), count_text(stretch.first_step))
                                : fill(tr("steps {} to {}"), count_text(stretch.first_step),
                                       count_text(stretch.first_step + stretch.steps - 1));
  if (!stretch.increment_known) {
    block.indented(fill(tr("{}: s goes from {} to {}"), steps, value_digits(stretch.start), value_digits(stretch.end)));
    return;
  }
  if (!stretch.rounded) {
    block.indented(fill(tr("{}: each adds a, exactly"), steps));
    return;
  }
  if (stretch.increment.significand == 0) {
    block.indented(fill(tr("{}: each adds 0: a is absorbed"), steps));
    return;
  }
  block.indented(fill(tr("{}: each adds a rounded:"), steps));
  block.number("", dyadic_digits(stretch.increment));
}

void write_stretches(TextBlock& block, const RepeatExplanation& explanation) {
  block.heading(tr("what each addition added"));
  const std::vector<RepeatStretch>& stretches = explanation.stretches;
  const std::size_t count = stretches.size();
  // With more than 12 stretches, the first 8 and the last 4 are shown, with the count of the rest
  // between them. For example, 20 stretches show 0 to 7, "... 8 more stretches ...", then 16 to
  // 19.
  const bool shortened = count > kStretchesShown;
  const std::size_t head = shortened ? kStretchesShown - 4 : count;
  for (std::size_t i = 0; i < head; ++i) write_stretch(block, stretches[i]);
  if (!shortened) return;
  block.indented(fill(tr_plural("... {} more stretch ...", "... {} more stretches ...", count - kStretchesShown),
                      std::to_string(count - kStretchesShown)));
  for (std::size_t i = count - 4; i < count; ++i) write_stretch(block, stretches[i]);
}

void write_compensated(TextBlock& block, const RepeatExplanation& explanation) {
  block.heading(tr("the same sum compensated (Kahan-Babuska-Neumaier)"));
  if (explanation.compensated_run == CompensatedRun::NotRun) {
    block.indented(fill(tr("not run: it is carried out step by step, up to {} additions"),
                        count_text(explanation.compensated_limit)));
    return;
  }
  block.indented(tr("beside s, c collects what each rounding lost, and s + c is the result"));
  write_record(block, explanation.compensated);
  write_error(block, explanation.compensated_error);
  const SumError& error = explanation.compensated_error;
  // An error whose leading power is 0 or more is at least one ulp, and a nonzero one of that size
  // gets the note on why c did not absorb it.
  if (error.defined && !error.in_ulps.is_zero() && leading_power(error.in_ulps) >= 0) {
    block.indented(tr("still a unit or more off: c is a value of the same format, and it too stops growing"));
  }
}

}  // namespace

// The value is significand * 2^exponent, carried over into an ExactValue so that decimal_expansion
// writes all its digits. For example, significand 3 and exponent -2 give 0.75.
std::string dyadic_digits(const Dyadic& dyadic) {
  ExactValue value;
  value.negative = dyadic.negative;
  value.magnitude = ExactMagnitude::from_u128(dyadic.significand);
  value.exponent = dyadic.exponent;
  return decimal_expansion(value);
}

std::string significant_text(const SignificantDecimal& number, bool plain_number) {
  std::string text = number.negative ? "-" : "";
  std::string digits = number.digits;
  const int exponent = number.exponent;
  // A zero comes back as "0", with no sign and no mark.
  if (digits == "0") return "0";
  // Zeros at the end of an exact number add nothing; in a rounded one they
  // are digits like the others.
  if (number.exact) {
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  }
  // padded means the digits end before the units place, so a plain layout would need zeros that
  // are not real digits. A rounded number like that goes to scientific form: digits "104028" with
  // exponent 7 give "1.04028...e+7".
  const bool padded = digits.size() < static_cast<std::size_t>(exponent) + 1;
  const std::string mark = number.exact || plain_number ? "" : "...";
  // Plain layouts with worked values: exact "25" with exponent -2 gives "0.025", exact "12" with
  // exponent 3 gives "1200", and rounded "123456" with exponent 2 gives "123.456...".
  if (exponent >= -4 && exponent < 12 && (number.exact || !padded)) {
    if (exponent < 0) {
      text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (digits.size() <= static_cast<std::size_t>(exponent) + 1) {
      text += digits + std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
    } else {
      text += digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
              digits.substr(static_cast<std::size_t>(exponent) + 1);
    }
    return text + mark;
  }
  // "%+d" always writes the sign, as in e+7 or e-12, and 16 characters hold any int exponent.
  char power_text[16];
  std::snprintf(power_text, sizeof power_text, "e%+d", exponent);
  text.append(digits, 0, 1);
  if (digits.size() > 1) {
    text += '.';
    text.append(digits, 1);
  }
  return text + mark + power_text;
}

// Each heading opens a new section. A glossary word marked with uses() is therefore told at the
// end of the section where it first appears, before the next heading.
void write_repeat(TextBlock& block, const RepeatExplanation& explanation) {
  write_format_header(block, explanation.x.format, explanation.flushing_asked);
  write_operands(block, explanation);
  block.heading(fill(tr("the sum s after {} additions"), count_text(explanation.count)));
  write_record(block, explanation.naive);
  block.heading(fill(tr("the exact x + {} a"), count_text(explanation.count)));
  if (explanation.exact_defined) {
    block.number(tr("exact"), decimal_expansion(explanation.exact));
    write_error(block, explanation.naive_error);
  } else {
    block.indented(tr("none: x or a is infinite or NaN"));
  }
  write_stall(block, explanation);
  write_stretches(block, explanation);
  write_compensated(block, explanation);
}

std::string repeat_text(const RepeatExplanation& explanation, const TextOptions& options) {
  // The options decide whether long numbers are shortened and whether glossary lines are left out.
  TextBlock block(options.all_digits, options.terse);
  write_repeat(block, explanation);
  return block.text();
}

}  // namespace fpsum::explain
