// SPDX-License-Identifier: MIT
// The running sum as JSON.
#include "explain/view/repeat_json.hpp"

#include "explain/lang/language.hpp"
#include "explain/model/exact_of.hpp"
#include "explain/view/repeat_text.hpp"
#include "explain/view/text_block.hpp"
#include "explain/view/value_json.hpp"

namespace fpsum::explain {
namespace {

// Stable codes for JSON readers. NotFinite, and any value not listed, falls through to the shared
// "not-finite".
std::string_view reason_code(StallReason reason) {
  switch (reason) {
    case StallReason::AddendZero: return "addend-zero";
    case StallReason::BelowHalfGap: return "below-half-gap";
    case StallReason::TieToEven: return "tie-to-even";
    case StallReason::NotFinite: break;
  }
  return "not-finite";
}

void error_object(JsonWriter& json, std::string_view name, const SumError& error) {
  // An undefined error becomes a JSON null member rather than an object.
  if (!error.defined) {
    json.null(name);
    return;
  }
  json.begin_object(name);
  json.string("error", decimal_expansion(error.error));
  json.number("ulp_exponent", error.ulp_exponent);
  json.string("ulps", significant_text(error.ulps));
  // relative can be null on its own while the rest of the error object is present.
  if (error.relative_defined) {
    json.string("relative", significant_text(error.relative));
  } else {
    json.null("relative");
  }
  json.end_object();
}

void stretches(JsonWriter& json, const RepeatExplanation& explanation) {
  json.begin_array("stretches");
  for (const RepeatStretch& stretch : explanation.stretches) {
    json.begin_object();
    // Step counts are strings here for the same reason as the counts in repeat_members.
    json.string("first_step", std::to_string(stretch.first_step));
    json.string("steps", std::to_string(stretch.steps));
    value_object(json, "start", stretch.start);
    value_object(json, "end", stretch.end);
    if (stretch.increment_known) {
      json.string("increment", dyadic_digits(stretch.increment));
    } else {
      json.null("increment");
    }
    json.boolean("rounded", stretch.rounded);
    json.end_object();
  }
  json.end_array();
}

void text(JsonWriter& json, const RepeatExplanation& explanation) {
  // The same words as the text output are rendered into a block and embedded, so both outputs say
  // the same thing.
  TextBlock block(true, true);
  write_repeat(block, explanation);
  text_members(json, block);
}

}  // namespace

// Counts travel as strings: up to 10^18, beyond the integers a JSON
// reader's doubles hold exactly.
void repeat_members(JsonWriter& json, const RepeatExplanation& explanation) {
  json.string("count", std::to_string(explanation.count));
  value_object(json, "naive", explanation.naive);
  if (explanation.exact_defined) {
    json.string("exact", decimal_expansion(explanation.exact));
  } else {
    json.null("exact");
  }
  error_object(json, "naive_error", explanation.naive_error);
  if (explanation.stall) {
    json.begin_object("stall");
    json.string("step", std::to_string(explanation.stall->step));
    value_object(json, "value", explanation.stall->value);
    json.string("reason", reason_code(explanation.stall->reason));
    json.number("gap_exponent", explanation.stall->gap_exponent);
    json.end_object();
  } else {
    json.null("stall");
  }
  json.begin_object("compensated");
  json.string("limit", std::to_string(explanation.compensated_limit));
  // value is filled only for a Complete run, while the error object is still written. Its own
  // defined flag decides whether it is null.
  const bool run = explanation.compensated_run == CompensatedRun::Complete;
  json.boolean("run", run);
  if (run) {
    value_object(json, "value", explanation.compensated);
  } else {
    json.null("value");
  }
  error_object(json, "error", explanation.compensated_error);
  json.end_object();
}

std::string repeat_json(const RepeatExplanation& explanation) {
  std::string out;
  JsonWriter json(out);
  // Members come in a fixed order: format, x and a each with their typed text, a_read, results,
  // stretches, text, then language.
  json.begin_object();
  format_members(json, explanation.x.format, explanation.flushing_asked, explanation.flushing);
  json.begin_object("x");
  value_members(json, explanation.x);
  json.string("typed", explanation.x_text);
  json.end_object();
  json.begin_object("a");
  value_members(json, explanation.a);
  json.string("typed", explanation.a_text);
  json.end_object();
  value_object(json, "a_read", explanation.a_read);
  repeat_members(json, explanation);
  stretches(json, explanation);
  text(json, explanation);
  json.string("language", language_in_use());
  json.end_object();
  // json writes into out, which is whole only after the closing end_object. A newline ends the
  // document.
  out += '\n';
  return out;
}

}  // namespace fpsum::explain
