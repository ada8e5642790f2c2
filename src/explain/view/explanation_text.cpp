// SPDX-License-Identifier: MIT
// The explanation of one experiment laid out as text, section by section.
#include "explain/view/explanation_text.hpp"

#include "explain/model/exact_of.hpp"
#include "explain/view/alignment_picture.hpp"
#include "explain/view/bit_fields_text.hpp"
#include "explain/view/neighbours_text.hpp"
#include "explain/view/notes_text.hpp"
#include "explain/view/text_block.hpp"
#include "explain/view/verdict_text.hpp"

namespace fpsum::explain {
namespace {

// Infinities and NaNs have no digits: their field text stands for them.
std::string special_text(const Value& value) {
  if (is_nan(value)) return "NaN";
  return is_negative(value) ? "-Infinity" : "Infinity";
}

void write_digits(TextBlock& block, const Value& value) {
  if (!is_finite(value)) {
    block.labelled("exact", special_text(value));
    return;
  }
  const ExactValue exact = exact_of(value);
  block.number("exact", decimal_expansion(exact));
  block.number("hex", hex_expansion(exact));
  block.uses(Term::Hex);
}

void write_fields(TextBlock& block, const Value& value) {
  bool first = true;
  for (const std::string& line : bit_fields_text(value)) {
    block.labelled(first ? "fields" : "", line);
    first = false;
  }
  block.uses(Term::Fraction);
  if (is_finite(value) && !is_zero(value) && !is_subnormal(value)) block.uses(Term::LeadingBit);
  if (is_subnormal(value)) block.uses(Term::Subnormal);
}

void write_header(TextBlock& block, const Explanation& explanation) {
  const Format format = explanation.facts.result.x.format;
  const FormatShape shape = shape_of(format);
  block.plain(std::string(shape.name) + " precision: " + std::string(shape.ieee_name) + ", p = " +
              std::to_string(shape.precision_bits) + " significand bits");
  block.uses(Term::Significand);
  if (format == Format::Quad) {
    block.plain("software arithmetic with gradual underflow, as in fpsum");
  } else if (!can_flush(format)) {
    block.plain("no flush-to-zero mode exists for this format: gradual underflow");
  } else if (explanation.flushing_asked) {
    block.plain("flush-to-zero and denormals-are-zero on, as in fpsum");
    block.uses(Term::FlushToZero);
    block.uses(Term::DenormalsAreZero);
    block.uses(Term::Subnormal);
  } else {
    block.plain("flush-to-zero and denormals-are-zero off (--no-ftz); fpsum runs with them on");
  }
}

std::string ordinal(int number) {
  const int last_two = number % 100, last = number % 10;
  const char* suffix = "th";
  if (last_two < 11 || last_two > 13) {
    if (last == 1) suffix = "st";
    if (last == 2) suffix = "nd";
    if (last == 3) suffix = "rd";
  }
  return std::to_string(number) + suffix;
}

// One line when a report field shows two different values alike.
void write_hidden(TextBlock& block, const HiddenDifference& difference, std::string_view pair) {
  if (!difference.hidden) return;
  block.continued("the field keeps " + std::to_string(difference.digits_shown) + " significant digits; " +
                  std::string(pair) + " first");
  block.continued("differ in the " + ordinal(difference.first_difference) +
                  ": the report shows two different values alike");
}

void write_inputs(TextBlock& block, const Explanation& explanation) {
  const ExperimentFacts& facts = explanation.facts;
  const ExperimentResult& result = facts.result;
  block.heading("x = " + facts.x_text);
  block.labelled("report", " x =" + std::string(facts.fields.x.view()));
  write_digits(block, result.x);
  write_fields(block, result.x);
  block.heading("a = " + facts.a_text + (result.a_is_ulp ? ", compared equal to 0: replaced by ulp(x)" : ""));
  block.labelled("report", " a =" + std::string(facts.fields.a.view()));
  if (result.a_is_ulp) block.continued(" (a =ulp)");
  write_digits(block, result.a);
  write_fields(block, result.a);
}

void write_sums(TextBlock& block, const Explanation& explanation) {
  const ExperimentFacts& facts = explanation.facts;
  const ExperimentResult& result = facts.result;
  const Format format = result.x.format;
  if (explanation.exact_sum) {
    block.heading("x + a, exact (before rounding)");
    block.number("exact", decimal_expansion(*explanation.exact_sum));
    block.number("hex", hex_expansion(*explanation.exact_sum));
  }
  block.heading("x + a, rounded to " + std::string(shape_of(format).name));
  block.labelled("report", " (x+a: " + std::string(facts.fields.x_plus_a.view()) + " )");
  write_hidden(block, explanation.limits.x_plus_a, "x + a and x");
  write_digits(block, result.x_plus_a);
  write_fields(block, result.x_plus_a);
  block.heading("sum = (x + a) - x");
  block.labelled("report", std::string(report_labels(format).sum) + std::string(facts.fields.sum.view()));
  write_hidden(block, explanation.limits.sum, "sum and a");
  write_digits(block, result.sum);
  block.heading("sum_1 = x - x + a");
  block.labelled("report", " sum_1 =" + std::string(facts.fields.sum_1.view()));
  write_digits(block, result.sum_1);
}

void write_alignment(TextBlock& block, const Explanation& explanation) {
  const ExperimentFacts& facts = explanation.facts;
  const Judgement& judgement = facts.judgement;
  block.heading("alignment of the significands");
  if (!judgement.rounding.formed) {
    block.indented("none: x or a is zero, infinite or NaN as the arithmetic sees it");
    return;
  }
  const decimal::BinaryParts x = operand_seen(facts.result.x, judgement.x_flushed);
  const decimal::BinaryParts a = operand_seen(facts.result.a, judgement.a_flushed);
  for (const std::string& line : alignment_picture(facts.result.x.format, x, a, judgement.rounding)) {
    block.indented(line);
  }
  for (const Term term : {Term::LastPlace, Term::Guard, Term::Round, Term::Sticky}) block.uses(term);
}

void write_notes(TextBlock& block, const Explanation& explanation) {
  if (explanation.notes.empty()) return;
  block.heading("subnormal values");
  for (const Note note : explanation.notes) {
    for (const std::string& line : note_lines(note)) block.indented(line);
  }
}

}  // namespace

std::string explanation_text(const Explanation& explanation, const TextOptions& options) {
  TextBlock block(options.all_digits, options.terse);
  write_explanation(block, explanation);
  return block.text();
}

void write_explanation(TextBlock& block, const Explanation& explanation) {
  write_header(block, explanation);
  write_inputs(block, explanation);
  write_sums(block, explanation);
  if (is_finite(explanation.facts.result.x)) write_neighbours(block, explanation);
  write_alignment(block, explanation);
  write_verdict(block, explanation);
  write_notes(block, explanation);
}

}  // namespace fpsum::explain
