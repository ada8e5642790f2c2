// SPDX-License-Identifier: MIT
// The explanation of one experiment, computed once from fpsum's own
// arithmetic and the exact values.
#include "explain/model/explanation.hpp"

#include "explain/model/exact_of.hpp"

namespace fpsum::explain {
namespace {

// When the judgement says x was flushed, the arithmetic saw a zero of x's sign instead of x.
Value seen_x(const ExperimentFacts& facts) {
  const Value& x = facts.result.x;
  return facts.judgement.x_flushed ? zero_of(x.format, is_negative(x)) : x;
}

// The value the rounding chose and its neighbour on the other side of the
// exact sum.
std::optional<Candidates> candidates_of(const ExperimentFacts& facts, const ExactValue& exact) {
  // Only verdicts where rounding picked one of two neighbouring values get candidates.
  switch (facts.judgement.verdict) {
    case Verdict::TieAbsorbed:
    case Verdict::XTieAbsorbed:
    case Verdict::TieNotAbsorbed:
    case Verdict::Rounded: break;
    default: return std::nullopt;
  }
  const Value& rounded = facts.result.x_plus_a;
  // An exact sum above the rounded result means rounding went down, so the neighbour is the next
  // value above and the rounded value is the lower candidate. For example, exact 1.25 rounded to 1
  // gives lower 1, upper next_above(1), and lower_chosen true.
  const bool sum_above = compare_values(exact, exact_of(rounded)) > 0;
  const Value other = sum_above ? next_above(rounded) : next_below(rounded);
  Candidates candidates;
  candidates.lower = sum_above ? rounded : other;
  candidates.upper = sum_above ? other : rounded;
  candidates.lower_chosen = sum_above;
  return candidates;
}

SumsStory sums_story(const ExperimentResult& result) {
  SumsStory story;
  story.sum_is_a = result.sum == result.a;
  story.sum_1_is_a = result.sum_1 == result.a;
  // exact_of yields zero for non-finite values, so the exactness test only runs when all three
  // values are finite.
  if (is_finite(result.x_plus_a) && is_finite(result.x) && is_finite(result.sum)) {
    // sum_exact is true when (x + a) - x as computed equals the exact difference of the rounded x
    // + a and x, that is, when the subtraction lost nothing.
    const ExactValue difference = exact_sum(exact_of(result.x_plus_a), negated(exact_of(result.x)));
    story.sum_exact = compare_values(difference, exact_of(result.sum)) == 0;
  }
  return story;
}

std::vector<Note> notes_of(const ExperimentFacts& facts, bool flushing_asked) {
  const ExperimentResult& result = facts.result;
  const Judgement& judgement = facts.judgement;
  // Notes are given only when a subnormal is involved or the result was flushed.
  const bool any_subnormal = is_subnormal(result.x) || is_subnormal(result.typed_a) || is_subnormal(result.a) ||
                             judgement.verdict == Verdict::ResultFlushed;
  if (!any_subnormal) return {};
  // Quad, Half and BFloat16 each get one note whatever was asked; the other formats go on to
  // depend on whether flushing was asked.
  switch (result.x.format) {
    case Format::Quad: return {Note::QuadKeeps};
    case Format::Half:
    case Format::BFloat16: return {Note::NoFlushMode};
    default: break;
  }
  if (!flushing_asked) return {Note::NoFtzKeeps};
  std::vector<Note> notes;
  if (is_subnormal(result.typed_a) && result.a_is_ulp) notes.push_back(Note::TypedASubnormal);
  if (judgement.a_flushed) notes.push_back(Note::AFlushed);
  if (judgement.x_flushed) notes.push_back(Note::XFlushed);
  if (judgement.x_flushed && result.x.format == Format::Double) notes.push_back(Note::DoubleUlpAsZero);
  if (judgement.verdict == Verdict::ResultFlushed) notes.push_back(Note::ResultFlushed);
  // TryNoFtz ends every list built when flushing was asked.
  notes.push_back(Note::TryNoFtz);
  return notes;
}

}  // namespace

// A flushed operand counts as ExactValue{}, a positive zero, so the exact sum is the sum the
// arithmetic actually faced.
std::optional<ExactValue> unrounded_sum(const ExperimentFacts& facts) {
  const Judgement& judgement = facts.judgement;
  if (judgement.verdict == Verdict::NotFinite) return std::nullopt;
  const ExactValue x = judgement.x_flushed ? ExactValue{} : exact_of(facts.result.x);
  const ExactValue a = judgement.a_flushed ? ExactValue{} : exact_of(facts.result.a);
  return exact_sum(x, a);
}

ExperimentFacts experiment_facts(const ExplainRequest& request) {
  ExperimentFacts facts;
  facts.x_text = request.x_text;
  facts.a_text = request.a_text;
  // Flushing applies only when it was asked for and the format can flush, and judge() receives
  // this combined flag.
  facts.flushing = request.flushing && can_flush(request.x.format);
  facts.result = run_experiment(request.x, request.typed_a);
  facts.judgement = judge(facts.result, facts.flushing);
  if (is_fpsum_format(request.x.format)) facts.fields = report_fields(facts.result);
  return facts;
}

// The facts are built first because everything else reads them, and exact_sum is set before
// candidates because candidates need it. flushing_asked keeps the request's wish even where
// facts.flushing is false, which lets notes_of tell those cases apart.
Explanation explain(const ExplainRequest& request) {
  Explanation explanation;
  explanation.facts = experiment_facts(request);
  explanation.flushing_asked = request.flushing;
  const ExperimentFacts& facts = explanation.facts;
  if (is_fpsum_format(request.x.format)) explanation.limits = report_limits(facts.result, facts.fields);
  explanation.exact_sum = unrounded_sum(facts);
  if (explanation.exact_sum) explanation.candidates = candidates_of(facts, *explanation.exact_sum);
  explanation.neighbours = neighbours_of(facts.result.x, seen_x(facts), facts.result.ulp, facts.flushing);
  explanation.sums = sums_story(facts.result);
  explanation.notes = notes_of(facts, request.flushing);
  return explanation;
}

}  // namespace fpsum::explain
