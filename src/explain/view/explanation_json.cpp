// SPDX-License-Identifier: MIT
// The explanation as a JSON object: the facts of the model and the text's
// sections, laid out as members.
#include "explain/view/explanation_json.hpp"

#include "explain/lang/language.hpp"
#include "explain/model/exact_of.hpp"
#include "explain/view/alignment_picture.hpp"
#include "explain/view/explanation_text.hpp"
#include "explain/view/json_writer.hpp"
#include "explain/view/value_json.hpp"
#include "explain/view/plain_number.hpp"
#include "explain/view/text_block.hpp"
#include "explain/view/verdict_text.hpp"

namespace fpsum::explain {
namespace {

// When no digit difference is hidden, the member is null rather than absent, so every explanation
// object has the same members.
void hidden_member(JsonWriter& json, const HiddenDifference& hidden) {
  if (!hidden.hidden) {
    json.null("hidden");
    return;
  }
  json.begin_object("hidden");
  json.number("digits_shown", hidden.digits_shown);
  json.number("first_difference", hidden.first_difference);
  json.end_object();
}

// An absent value is written as JSON null.
void optional_number(JsonWriter& json, std::string_view name, const std::optional<int>& value) {
  if (value) {
    json.number(name, *value);
  } else {
    json.null(name);
  }
}

// AboveHalf is returned after the switch so that every path returns. The codes are fixed words,
// independent of the language in use.
std::string_view position_code(SumPosition position) {
  switch (position) {
    case SumPosition::Exact: return "exact";
    case SumPosition::BelowHalf: return "below-half";
    case SumPosition::Half: return "half";
    case SumPosition::AboveHalf: break;
  }
  return "above-half";
}

std::string_view ulp_rule_code(UlpRule rule) {
  switch (rule) {
    case UlpRule::Spacing: return "spacing";
    case UlpRule::ZeroX: return "zero-x";
    case UlpRule::SubnormalX: return "subnormal-x";
    case UlpRule::FlushedX: return "flushed-x";
    case UlpRule::NotFinite: break;
  }
  return "not-finite";
}

std::string_view note_code(Note note) {
  switch (note) {
    case Note::TypedASubnormal: return "typed-a-subnormal";
    case Note::AFlushed: return "a-flushed";
    case Note::XFlushed: return "x-flushed";
    case Note::DoubleUlpAsZero: return "double-ulp-as-zero";
    case Note::ResultFlushed: return "result-flushed";
    case Note::TryNoFtz: return "try-no-ftz";
    case Note::NoFtzKeeps: return "no-ftz-keeps";
    case Note::QuadKeeps: return "quad-keeps";
    case Note::NoFlushMode: break;
  }
  return "no-flush-mode";
}

// Each operand's "report" member repeats fpsum's console line only in fpsum's formats and is null
// in the others.
void operands(JsonWriter& json, const Explanation& explanation) {
  const ExperimentFacts& facts = explanation.facts;
  const ExperimentResult& result = facts.result;
  const bool fpsum_format = is_fpsum_format(result.x.format);
  const auto report = [&](std::string_view record) {
    if (fpsum_format) {
      json.string("report", record);
    } else {
      json.null("report");
    }
  };
  json.begin_object("x");
  value_members(json, result.x);
  json.string("typed", facts.x_text);
  report(" x =" + std::string(facts.fields.x.view()));
  json.end_object();
  value_object(json, "typed_a", result.typed_a);
  json.begin_object("a");
  value_members(json, result.a);
  json.string("typed", facts.a_text);
  json.boolean("replaced_by_ulp", result.a_is_ulp);
  report(" a =" + std::string(facts.fields.a.view()));
  json.end_object();
  // The exact sum is written in decimal and hexadecimal when it exists, and as null otherwise.
  if (explanation.exact_sum) {
    json.begin_object("x_plus_a_exact");
    json.string("exact", decimal_expansion(*explanation.exact_sum));
    json.string("hex", hex_expansion(*explanation.exact_sum));
    json.end_object();
  } else {
    json.null("x_plus_a_exact");
  }
  json.begin_object("x_plus_a");
  value_members(json, result.x_plus_a);
  report(" (x+a: " + std::string(facts.fields.x_plus_a.view()) + " )");
  hidden_member(json, explanation.limits.x_plus_a);
  json.end_object();
  json.begin_object("sum");
  value_members(json, result.sum);
  // The sum's label depends on the format, so it is taken from report_labels rather than written
  // as a literal.
  report(std::string(report_labels(result.x.format).sum) + std::string(facts.fields.sum.view()));
  hidden_member(json, explanation.limits.sum);
  json.end_object();
  json.begin_object("sum_1");
  value_members(json, result.sum_1);
  report(" sum_1 =" + std::string(facts.fields.sum_1.view()));
  json.end_object();
}

void ulp_and_neighbours(JsonWriter& json, const Explanation& explanation) {
  const ExperimentFacts& facts = explanation.facts;
  const Neighbours& around = explanation.neighbours;
  json.begin_object("ulp");
  value_members(json, facts.result.ulp);
  optional_number(json, "power", around.ulp_power);
  if (is_fpsum_format(facts.result.x.format)) {
    json.string("console", std::string(report_labels(facts.result.x.format).ulp) + std::string(facts.fields.ulp.view()));
  } else {
    json.null("console");
  }
  json.string("rule", ulp_rule_code(around.ulp_rule));
  json.end_object();
  // There are no neighbours of a NaN or an infinity, so the member is null and nothing else
  // follows.
  if (!is_finite(facts.result.x)) {
    json.null("neighbours");
    return;
  }
  json.begin_object("neighbours");
  value_object(json, "below", around.below);
  value_object(json, "above", around.above);
  optional_number(json, "spacing_below", around.spacing_below);
  optional_number(json, "spacing_above", around.spacing_above);
  json.boolean("subnormals_skipped", around.subnormals_skipped);
  json.end_object();
}

void rounding(JsonWriter& json, const Explanation& explanation) {
  const ExperimentFacts& facts = explanation.facts;
  const Judgement& judgement = facts.judgement;
  const Rounding& rounding = judgement.rounding;
  json.begin_object("rounding");
  json.boolean("x_flushed", judgement.x_flushed);
  json.boolean("a_flushed", judgement.a_flushed);
  json.boolean("formed", rounding.formed);
  // The rounding details and the picture are written only when the rounding was formed.
  if (rounding.formed) {
    json.boolean("sum_is_zero", rounding.sum_is_zero);
    json.number("top", rounding.top);
    json.number("place", rounding.place);
    json.number("x_place", last_place(facts.result.x));
    json.boolean("guard", rounding.guard);
    json.boolean("round", rounding.round);
    json.boolean("sticky", rounding.sticky);
    json.string("position", position_code(rounding.position));
    json.begin_array("picture");
    // The picture is drawn from the operands as the arithmetic saw them, after any flush, the same
    // inputs `rounding` was built from.
    const decimal::BinaryParts x = operand_seen(facts.result.x, judgement.x_flushed);
    const decimal::BinaryParts a = operand_seen(facts.result.a, judgement.a_flushed);
    for (const std::string& line : alignment_picture(facts.result.x.format, x, a, rounding)) json.string_element(line);
    json.end_array();
  }
  json.end_object();
}

void verdict(JsonWriter& json, const Explanation& explanation) {
  const Verdict code = explanation.facts.judgement.verdict;
  json.begin_object("verdict");
  json.string("code", verdict_word(code));
  json.string("words", verdict_words(code));
  json.end_object();
  // The candidates are null when there was no rounding choice to describe.
  if (explanation.candidates) {
    json.begin_object("candidates");
    value_object(json, "lower", explanation.candidates->lower);
    value_object(json, "upper", explanation.candidates->upper);
    json.string("chosen", explanation.candidates->lower_chosen ? "lower" : "upper");
    json.end_object();
  } else {
    json.null("candidates");
  }
  json.begin_object("sums");
  json.boolean("sum_is_a", explanation.sums.sum_is_a);
  json.boolean("sum_exact", explanation.sums.sum_exact);
  json.boolean("sum_1_is_a", explanation.sums.sum_1_is_a);
  json.end_object();
  json.begin_array("notes");
  for (const Note note : explanation.notes) json.string_element(note_code(note));
  json.end_array();
}

void text(JsonWriter& json, const Explanation& explanation) {
  // The same text the plain explanation prints is written here as JSON members, together with the
  // language it was written in.
  TextBlock block(true, true);
  write_explanation(block, explanation);
  text_members(json, block);
  json.string("language", language_in_use());
}

}  // namespace

std::string explanation_json(const Explanation& explanation) {
  std::string out;
  JsonWriter json(out);
  const ExperimentFacts& facts = explanation.facts;
  // The members are written in this order: format, operands, ulp and neighbours, rounding,
  // verdict, text. The object ends with a line end.
  json.begin_object();
  format_members(json, facts.result.x.format, explanation.flushing_asked, facts.flushing);
  operands(json, explanation);
  ulp_and_neighbours(json, explanation);
  rounding(json, explanation);
  verdict(json, explanation);
  text(json, explanation);
  json.end_object();
  out += '\n';
  return out;
}

}  // namespace fpsum::explain
