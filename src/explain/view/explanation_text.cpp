// SPDX-License-Identifier: MIT
// The explanation of one experiment laid out as text, section by section.
#include "explain/view/explanation_text.hpp"

#include "explain/lang/translate.hpp"
#include "explain/model/exact_of.hpp"
#include "explain/view/alignment_picture.hpp"
#include "explain/view/bit_fields_text.hpp"
#include "explain/view/neighbours_text.hpp"
#include "explain/view/notes_text.hpp"
#include "explain/view/plain_number.hpp"
#include "explain/view/precision_words.hpp"
#include "explain/view/text_block.hpp"
#include "explain/view/verdict_text.hpp"

namespace fpsum::explain {
namespace {

// Infinities and NaNs have no digits: their field text stands for them.
std::string special_text(const Value& value) {
  // special_text is reached only for values that are not finite, so anything that is not a NaN is
  // an infinity, and its sign picks the text.
  if (is_nan(value)) return "NaN";
  return is_negative(value) ? "-Infinity" : "Infinity";
}

// A value that is not finite gets one labelled line and no hex line. A finite value is turned into
// an ExactValue once, and that one result feeds both the decimal and the hexadecimal expansion.
// Only then is the Hex term marked as used.
void write_digits(TextBlock& block, const Value& value) {
  if (!is_finite(value)) {
    block.labelled(tr("exact"), special_text(value));
    return;
  }
  const ExactValue exact = exact_of(value);
  block.number(tr("exact"), decimal_expansion(exact));
  block.number(tr("hex"), hex_expansion(exact));
  block.uses(Term::Hex);
}

void write_fields(TextBlock& block, const Value& value) {
  // Only the first line from bit_fields_text carries the "fields" label; every later line gets an
  // empty label, so it reads as a continuation.
  bool first = true;
  for (const std::string& line : bit_fields_text(value)) {
    block.labelled(first ? tr("fields") : "", line);
    first = false;
  }
  block.uses(Term::Fraction);
  // LeadingBit is marked only for finite, nonzero values that are not subnormal. Subnormals get
  // the Subnormal term instead, and zero gets neither.
  if (is_finite(value) && !is_zero(value) && !is_subnormal(value)) block.uses(Term::LeadingBit);
  if (is_subnormal(value)) block.uses(Term::Subnormal);
}

}  // namespace

// The precision line is followed by exactly one mode line. Quad is tested before can_flush, so it
// never reaches the flush branches. Only the branch where flushing is asked marks the
// flush-to-zero, denormals-are-zero and subnormal terms.
void write_format_header(TextBlock& block, Format format, bool flushing_asked) {
  const FormatShape shape = shape_of(format);
  // The bit count is both the plural selector and the number shown: for 53 bits the plural pattern
  // is picked and filled with "53".
  const auto bits = static_cast<unsigned long>(shape.precision_bits);
  block.plain(fill(tr_plural("{} precision: {}, p = {} significand bit", "{} precision: {}, p = {} significand bits", bits),
                   precision_word(format), shape.ieee_name, std::to_string(bits)));
  block.uses(Term::Significand);
  if (format == Format::Quad) {
    block.plain(tr("software arithmetic with gradual underflow, as in fpsum"));
  } else if (!can_flush(format)) {
    block.plain(tr("no flush-to-zero mode exists for this format: gradual underflow"));
  } else if (flushing_asked) {
    block.plain(tr("flush-to-zero and denormals-are-zero on, as in fpsum"));
    block.uses(Term::FlushToZero);
    block.uses(Term::DenormalsAreZero);
    block.uses(Term::Subnormal);
  } else {
    block.plain(tr("flush-to-zero and denormals-are-zero off (--no-ftz); fpsum runs with them on"));
  }
}

namespace {

// The place of a digit: "17th".
std::string ordinal(int number) {
  // Places ending in 11, 12 or 13 keep "th". Otherwise the last digit picks the suffix: 21 gives
  // "21st", 22 gives "22nd", 112 gives "112th" and 3 gives "3rd".
  const int last_two = number % 100, last = number % 10;
  // TRANSLATORS: the ordinal of a digit's place, {} its number, as in
  // "differ in the 17th".
  const char* pattern = tr_context("ordinal", "{}th");
  if (last_two < 11 || last_two > 13) {
    if (last == 1) pattern = tr_context("ordinal", "{}st");
    if (last == 2) pattern = tr_context("ordinal", "{}nd");
    if (last == 3) pattern = tr_context("ordinal", "{}rd");
  }
  return fill(pattern, std::to_string(number));
}

// One line when a report field shows two different values alike.
void write_hidden(TextBlock& block, const HiddenDifference& difference, std::string_view pair) {
  // Nothing is written unless the field hides a difference. Otherwise two continuation lines
  // follow: the digits the field keeps, with the plural chosen by digits_shown, and the ordinal
  // place where the two values first differ.
  if (!difference.hidden) return;
  const auto shown = static_cast<unsigned long>(difference.digits_shown);
  block.continued(fill(tr_plural("the field keeps {} significant digit; {} first",
                                 "the field keeps {} significant digits; {} first", shown),
                       std::to_string(shown), pair));
  block.continued(
      fill(tr("differ in the {}: the report shows two different values alike"), ordinal(difference.first_difference)));
}

// The record of a value as fpsum's report writes it; for a format fpsum
// has no report for, the shortest decimal that reads back to the value.
void write_record(TextBlock& block, const Value& value, const std::string& record) {
  // Values of an fpsum format show the report line built by the caller. Any other format ignores
  // `record` and shows the shortest decimal, marking the Shortest term.
  if (is_fpsum_format(value.format)) {
    block.labelled(tr("report"), record);
    return;
  }
  block.labelled(tr("shortest"), plain_number(value).view());
  block.uses(Term::Shortest);
}

// x comes before a so that the terms x first uses are marked first. The a heading says when a
// compared equal to 0 and was replaced by ulp(x).
void write_inputs(TextBlock& block, const Explanation& explanation) {
  const ExperimentFacts& facts = explanation.facts;
  const ExperimentResult& result = facts.result;
  block.heading("x = " + facts.x_text);
  write_record(block, result.x, " x =" + std::string(facts.fields.x.view()));
  write_digits(block, result.x);
  write_fields(block, result.x);
  block.heading(result.a_is_ulp ? fill(tr("a = {}, compared equal to 0: replaced by ulp(x)"), facts.a_text)
                                 : "a = " + facts.a_text);
  write_record(block, result.a, " a =" + std::string(facts.fields.a.view()));
  // The "(a =ulp)" tag is added only when the record above is an fpsum report line, since other
  // formats show the shortest decimal instead.
  if (result.a_is_ulp && is_fpsum_format(result.a.format)) block.continued(" (a =ulp)");
  write_digits(block, result.a);
  write_fields(block, result.a);
}

// The exact, unrounded sum appears only when the explanation holds one. Of the three results, only
// x + a gets its bit fields; sum and sum_1 show digits alone.
void write_sums(TextBlock& block, const Explanation& explanation) {
  const ExperimentFacts& facts = explanation.facts;
  const ExperimentResult& result = facts.result;
  const Format format = result.x.format;
  if (explanation.exact_sum) {
    block.heading(tr("x + a, exact (before rounding)"));
    block.number(tr("exact"), decimal_expansion(*explanation.exact_sum));
    block.number(tr("hex"), hex_expansion(*explanation.exact_sum));
  }
  block.heading(fill(tr("x + a, rounded to {}"), precision_word(format)));
  write_record(block, result.x_plus_a, " (x+a: " + std::string(facts.fields.x_plus_a.view()) + " )");
  write_hidden(block, explanation.limits.x_plus_a, tr("x + a and x"));
  write_digits(block, result.x_plus_a);
  write_fields(block, result.x_plus_a);
  block.heading("sum = (x + a) - x");
  // Unlike the other records, the sum's label comes from report_labels for the format rather than
  // from a fixed string.
  write_record(block, result.sum, std::string(report_labels(format).sum) + std::string(facts.fields.sum.view()));
  write_hidden(block, explanation.limits.sum, tr("sum and a"));
  write_digits(block, result.sum);
  block.heading("sum_1 = x - x + a");
  write_record(block, result.sum_1, " sum_1 =" + std::string(facts.fields.sum_1.view()));
  write_digits(block, result.sum_1);
}

// When no rounding was formed, a single line stands for the picture and no bit terms are marked.
void write_alignment(TextBlock& block, const Explanation& explanation) {
  const ExperimentFacts& facts = explanation.facts;
  const Judgement& judgement = facts.judgement;
  block.heading(tr("alignment of the significands"));
  if (!judgement.rounding.formed) {
    block.indented(tr("none: x or a is zero, infinite or NaN as the arithmetic sees it"));
    return;
  }
  // operand_seen is given the flushed flags, so the picture aligns the operands as the arithmetic
  // read them, not as they were typed.
  const decimal::BinaryParts x = operand_seen(facts.result.x, judgement.x_flushed);
  const decimal::BinaryParts a = operand_seen(facts.result.a, judgement.a_flushed);
  for (const std::string& line : alignment_picture(facts.result.x.format, x, a, judgement.rounding)) {
    block.indented(line);
  }
  for (const Term term : {Term::LastPlace, Term::Guard, Term::Round, Term::Sticky}) block.uses(term);
}

void write_notes(TextBlock& block, const Explanation& explanation) {
  // Without notes there is no heading at all, not an empty section.
  if (explanation.notes.empty()) return;
  block.heading(tr("subnormal values"));
  for (const Note note : explanation.notes) {
    for (const std::string& line : note_lines(note)) block.indented(line);
  }
}

}  // namespace

// Both options are handed to the TextBlock, which applies them to every section.
std::string explanation_text(const Explanation& explanation, const TextOptions& options) {
  TextBlock block(options.all_digits, options.terse);
  write_explanation(block, explanation);
  return block.text();
}

// The sections are written in this order, and terms are marked in the same order, so each glossary
// word is tied to the first section that uses it.
void write_explanation(TextBlock& block, const Explanation& explanation) {
  write_format_header(block, explanation.facts.result.x.format, explanation.flushing_asked);
  write_inputs(block, explanation);
  write_sums(block, explanation);
  // The neighbours section is skipped when x is infinite or NaN.
  if (is_finite(explanation.facts.result.x)) write_neighbours(block, explanation);
  write_alignment(block, explanation);
  write_verdict(block, explanation);
  write_notes(block, explanation);
}

}  // namespace fpsum::explain
