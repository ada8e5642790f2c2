// SPDX-License-Identifier: MIT
// The explanation of one experiment, section by section.
#include "explain/explanation.hpp"

#include "decimal/binary_parts.hpp"
#include "explain/alignment_picture.hpp"
#include "explain/bit_fields_text.hpp"
#include "explain/exact_of.hpp"
#include "explain/experiment_run.hpp"
#include "explain/flush_notes.hpp"
#include "explain/format_shape.hpp"
#include "explain/neighbours_text.hpp"
#include "explain/report_fields.hpp"
#include "explain/verdict.hpp"
#include "explain/verdict_text.hpp"

namespace fpsum::explain {
namespace {

using decimal::BinaryParts;

// Zero counts as finite here, so a zero still gets exact and hexadecimal digits; only the other
// kinds (infinities, NaN) fall to the field text.
bool finite(const RealValue& value) {
  const auto kind = decimal::binary_parts(value).kind;
  return kind == BinaryParts::Kind::Finite || kind == BinaryParts::Kind::Zero;
}

// Infinities and NaNs have no digits: their field text stands for them.
std::string special_text(const RealValue& value) {
  const BinaryParts parts = decimal::binary_parts(value);
  // Any kind but NaN is taken as an infinity, so the sign alone decides; callers reach this only
  // for values that `finite` rejected.
  if (parts.kind == BinaryParts::Kind::NaN) return "NaN";
  return parts.negative ? "-Infinity" : "Infinity";
}

void write_digits(TextBlock& block, const RealValue& value) {
  if (!finite(value)) {
    block.labelled("exact", special_text(value));
    return;
  }
  // One exact value feeds both lines; whether a long expansion is shortened is left to the block,
  // built with the request's all_digits.
  const ExactValue exact = exact_of(value);
  block.number("exact", decimal_expansion(exact));
  block.number("hex", hex_expansion(exact));
}

void write_fields(TextBlock& block, const RealValue& value) {
  bool first = true;
  // Only the first line carries the label "fields"; later lines get an empty label and line up
  // under it, e.g. three lines are labelled "fields", "", "".
  for (const std::string& line : bit_fields_text(value)) {
    block.labelled(first ? "fields" : "", line);
    first = false;
  }
}

std::string mode_line(Precision precision, bool flushing) {
  // Quad is tested first, so its line ignores `flushing`; that is why the caller may pass the flag
  // as the user set it rather than the one derived for the judgement.
  if (precision == Precision::Quad) return "software arithmetic with gradual underflow, as in fpsum";
  if (flushing) return "flush-to-zero and denormals-are-zero on, as in fpsum";
  return "flush-to-zero and denormals-are-zero off (--no-ftz); fpsum runs with them on";
}

void write_inputs(TextBlock& block, const ExplainRequest& request, const ExperimentResult& result,
                  const ReportFields& fields) {
  block.heading("x = " + request.x_text);
  block.labelled("report", " x =" + std::string(fields.x.view()));
  write_digits(block, result.x);
  write_fields(block, result.x);
  // When a compared equal to 0, the heading and an extra report line both say that ulp(x) took its
  // place, so the digits below belong to ulp(x), not to the typed text.
  block.heading("a = " + request.a_text + (result.a_is_ulp ? ", compared equal to 0: replaced by ulp(x)" : ""));
  block.labelled("report", " a =" + std::string(fields.a.view()));
  if (result.a_is_ulp) block.labelled("", " (a =ulp)");
  write_digits(block, result.a);
  write_fields(block, result.a);
}

// The operands as the arithmetic saw them, flushed subnormals as zeros.
BinaryParts operand_seen(const RealValue& value, bool flushed) {
  BinaryParts parts = decimal::binary_parts(value);
  // Only the kind changes, so sign and fields stay; write_alignment then treats a flushed
  // subnormal like a zero and draws no picture.
  if (flushed) parts.kind = BinaryParts::Kind::Zero;
  return parts;
}

void write_sums(TextBlock& block, const ExperimentResult& result, const ReportFields& fields,
                const Judgement& judgement) {
  const Precision precision = precision_of(result.x);
  // The exact sum needs digits of both operands, which infinities and NaNs do not have, so the
  // section is left out for them.
  if (finite(result.x) && finite(result.a)) {
    block.heading("x + a, exact (before rounding)");
    ExactValue x = exact_of(result.x), a = exact_of(result.a);
    // A flushed operand is replaced by a default ExactValue, the zero the arithmetic read, so the
    // exact sum shows what was actually added.
    if (judgement.x_flushed) x = ExactValue{};
    if (judgement.a_flushed) a = ExactValue{};
    const ExactValue sum = exact_sum(x, a);
    block.number("exact", decimal_expansion(sum));
    block.number("hex", hex_expansion(sum));
  }
  block.heading("x + a, rounded to " + std::string(shape_of(precision).name));
  block.labelled("report", " (x+a: " + std::string(fields.x_plus_a.view()) + " )");
  write_digits(block, result.x_plus_a);
  write_fields(block, result.x_plus_a);
  // sum and sum_1 get digits only, no bit fields; the label of sum comes from
  // report_labels(precision) because it differs per precision.
  block.heading("sum = (x + a) - x");
  block.labelled("report", std::string(report_labels(precision).sum) + std::string(fields.sum.view()));
  write_digits(block, result.sum);
  block.heading("sum_1 = x - x + a");
  block.labelled("report", " sum_1 =" + std::string(fields.sum_1.view()));
  write_digits(block, result.sum_1);
}

void write_alignment(TextBlock& block, const ExperimentResult& result, const Judgement& judgement) {
  block.heading("alignment of the significands");
  const BinaryParts x = operand_seen(result.x, judgement.x_flushed);
  const BinaryParts a = operand_seen(result.a, judgement.a_flushed);
  // A picture needs two non-zero finite significands as the arithmetic saw them, flushing
  // included.
  if (x.kind != BinaryParts::Kind::Finite || a.kind != BinaryParts::Kind::Finite) {
    block.indented({"none: x or a is zero, infinite or NaN as the arithmetic sees it"});
    return;
  }
  block.indented(alignment_picture(precision_of(result.x), x, a));
}

}  // namespace

std::string explanation_text(const ExplainRequest& request) {
  const ExperimentResult result = run_experiment(request.x, request.typed_a);
  const Precision precision = precision_of(result.x);
  const FormatShape shape = shape_of(precision);
  // Quad uses software arithmetic with gradual underflow, so flushing is forced off there and
  // judge and flush_notes never count a quad operand as flushed.
  const bool flushing = request.flushing && precision != Precision::Quad;
  const Judgement judgement = judge(result, flushing);
  const ReportFields fields = report_fields(result);
  TextBlock block(request.all_digits);
  block.plain(std::string(shape.name) + " precision: " + std::string(shape.ieee_name) + ", p = " +
              std::to_string(shape.precision_bits) + " significand bits");
  block.plain(mode_line(precision, request.flushing));
  write_inputs(block, request, result, fields);
  write_sums(block, result, fields, judgement);
  // Neighbours are computed only for a finite x.
  if (finite(result.x)) write_neighbours(block, result);
  write_alignment(block, result, judgement);
  write_verdict(block, result, judgement);
  const std::vector<std::string> notes = flush_notes(result, request.typed_a, judgement, flushing);
  // The subnormal section appears only when flush_notes has something to say.
  if (!notes.empty()) {
    block.heading("subnormal values");
    block.indented(notes);
  }
  return block.text();
}

}  // namespace fpsum::explain
