// SPDX-License-Identifier: MIT
// The verdict of one experiment told in words.
#include "explain/view/verdict_text.hpp"

#include <string>

#include "explain/lang/translate.hpp"
#include "explain/model/exact_of.hpp"

namespace fpsum::explain {
namespace {

// The lowest fraction bit; the even rule keeps the candidate whose bit is 0.
bool last_bit(const Value& value) { return (fields_of(value).fraction & 1) != 0; }

// An exponent of 3 gives "2^3".
std::string power(int exponent) { return "2^" + std::to_string(exponent); }

// Where the rounded sum stands among the values around x and around a.
std::string place_of(const Value& rounded, const Value& x, const Value& a) {
  // The neighbours of x are tried before those of a, so a value next to both is named after x.
  if (rounded == next_above(x)) return tr("the neighbour above x");
  if (rounded == next_below(x)) return tr("the neighbour below x");
  if (rounded == next_above(a)) return tr("the neighbour above a");
  if (rounded == next_below(a)) return tr("the neighbour below a");
  return tr("a value beyond the neighbours of x and of a");
}

std::string exact_text(const Value& value) {
  // Finite values get every decimal digit of their exact value.
  if (!is_finite(value)) return is_negative(value) ? "-Infinity" : "Infinity";
  return decimal_expansion(exact_of(value));
}

// The two values the rounding chose between.
void write_candidates(TextBlock& block, const Explanation& explanation) {
  // An explanation without candidates adds no lines here.
  if (!explanation.candidates) return;
  const Candidates& candidates = *explanation.candidates;
  // Finite candidates also show their last bit, so the reader can see which one the even rule
  // prefers.
  const auto describe = [&](const Value& value, bool chosen) {
    if (!is_finite(value)) return NumberText{"", exact_text(value), chosen ? tr("(chosen)") : ""};
    const char* bit = last_bit(value) ? "1" : "0";
    return NumberText{"", exact_text(value), fill(chosen ? tr("(last bit {}, chosen)") : tr("(last bit {})"), bit)};
  };
  block.number(tr("lower"), describe(candidates.lower, candidates.lower_chosen));
  // Exactly one of the two is marked as chosen: upper whenever lower is not.
  block.number(tr("upper"), describe(candidates.upper, !candidates.lower_chosen));
}

// |small| / 2^place in words: "0.5 of the spacing 2^3", or how far below it.
std::string share_of_spacing(const Value& small, int place) {
  // Once |small| lies below 2^(top + 1), the share is only bounded. With top -20 and place 0, -20
  // < -12, so the text reads "less than 2^-19 times the spacing 2^0". Otherwise the exact share is
  // printed: dropping the sign and lowering the exponent by place divides by 2^place, so small 4
  // with place 3 gives 0.5.
  const int top = leading_power(small);
  if (top < place - 12) {
    return fill(tr("less than 2^{} times the spacing {}"), std::to_string(top + 1 - place), power(place));
  }
  ExactValue share = exact_of(small);
  share.negative = false;
  share.exponent -= place;
  return fill(tr("{} times the spacing {}"), decimal_expansion(share), power(place));
}

// Every line of the verdict body goes through here, so all of them share one indentation.
void say(TextBlock& block, const std::string& text) { block.indented(text); }

// `x_small` picks the lost operand, and the other one is named as the value the sum rounds to.
// `tie` picks the half-way wording, and only that wording records Term::Tie.
void write_absorbed(TextBlock& block, const Explanation& explanation, bool x_small, bool tie) {
  const ExperimentResult& result = explanation.facts.result;
  const Rounding& rounding = explanation.facts.judgement.rounding;
  const Value& small = x_small ? result.x : result.a;
  const std::string big_name = x_small ? "a" : "x", small_name = x_small ? "x" : "a";
  // A negative smaller operand pulls x + a below the larger one, so the neighbour in question is
  // the one below.
  const bool below = is_negative(small);
  if (x_small) say(block, tr("|x| < |a|: here x is the smaller operand, and it is x that is lost"));
  say(block, fill(tie ? tr("{} is {} at {}: exactly half of it") : tr("{} is {} at {}: less than half of it"),
                  small_name, share_of_spacing(small, rounding.place), big_name));
  if (tie) {
    say(block, fill(below ? tr("x + a lies exactly half way between {} and its neighbour below;")
                          : tr("x + a lies exactly half way between {} and its neighbour above;"),
                    big_name));
    say(block, fill(tr("the even rule keeps the one whose last significand bit is 0: {}"), big_name));
    block.uses(Term::Tie);
  } else {
    say(block, fill(below ? tr("x + a lies closer to {} than to its neighbour below: it rounds to {}")
                          : tr("x + a lies closer to {} than to its neighbour above: it rounds to {}"),
                    big_name, big_name));
  }
}

void write_sums(TextBlock& block, const Explanation& explanation) {
  const SumsStory& sums = explanation.sums;
  const ExperimentResult& result = explanation.facts.result;
  block.heading(tr("what fpsum's two sums show"));
  if (sums.sum_1_is_a) {
    say(block, tr("sum_1 = x - x + a = a: x - x is exactly 0, so a comes back whole"));
  } else {
    say(block, tr("sum_1 = x - x + a is not a: x - x is not 0 when x is infinite or NaN"));
  }
  // Non-finite values are tested first, and then the exactness flag. Only an exact sum that
  // differs from a leads to computing the error.
  if (!is_finite(result.sum) || !is_finite(result.x_plus_a)) {
    say(block, tr("sum = (x + a) - x is not finite: no rounding to read in it"));
  } else if (!sums.sum_exact) {
    say(block, sums.sum_is_a ? tr("sum = (x + a) - x rounds a second time, here back to a:")
                             : tr("sum = (x + a) - x rounds a second time:"));
    say(block, tr("sum mixes two roundings and is not what the addition kept of a"));
  } else if (sums.sum_is_a) {
    say(block, tr("sum = (x + a) - x = a exactly: the addition kept all of a"));
  } else {
    say(block, tr("sum = (x + a) - x is exact, so it shows what the addition kept of a:"));
    // The difference is formed on exact values, so it adds no rounding of its own. For example,
    // sum 0 and a 0.25 give -0.25.
    ExactValue error = exact_sum(exact_of(result.sum), negated(exact_of(result.a)));
    block.number(tr("sum - a"), NumberText{"", decimal_expansion(error), tr("(the rounding error of x + a)")});
  }
}

}  // namespace

// Maps each verdict to its heading phrase. The final empty return is reached only by a value
// outside the listed cases.
std::string_view verdict_words(Verdict verdict) {
  switch (verdict) {
    case Verdict::Absorbed: return tr("absorbed");
    case Verdict::TieAbsorbed: return tr("absorbed by a tie");
    case Verdict::XAbsorbed: return tr("x absorbed into a");
    case Verdict::XTieAbsorbed: return tr("x absorbed into a by a tie");
    case Verdict::TieNotAbsorbed: return tr("not absorbed, a tie rounded to even");
    case Verdict::Exact: return tr("not absorbed, exact");
    case Verdict::Rounded: return tr("not absorbed, rounded");
    case Verdict::AZero: return tr("nothing to absorb");
    case Verdict::AFlushed: return tr("a flushed to zero");
    case Verdict::XFlushed: return tr("x flushed to zero");
    case Verdict::ResultFlushed: return tr("result flushed to zero");
    case Verdict::Overflow: return tr("overflow");
    case Verdict::NotFinite: return tr("no rounding to explain");
  }
  return "";
}

// Writes the heading first, then the text for the case, then the candidates. Finally it adds the
// sums, except for NotFinite.
void write_verdict(TextBlock& block, const Explanation& explanation) {
  const ExperimentResult& result = explanation.facts.result;
  const Verdict verdict = explanation.facts.judgement.verdict;
  block.heading(fill(tr("verdict: {}"), verdict_words(verdict)));
  switch (verdict) {
    case Verdict::Absorbed:
    case Verdict::TieAbsorbed:
      // Only in these two cases, where a is the one lost, is the zero sum spelled out and
      // Term::Absorbed recorded.
      write_absorbed(block, explanation, false, verdict == Verdict::TieAbsorbed);
      say(block, tr("so sum = (x + a) - x = 0 while sum_1 = x - x + a = a"));
      block.uses(Term::Absorbed);
      break;
    case Verdict::XAbsorbed:
    case Verdict::XTieAbsorbed:
      write_absorbed(block, explanation, true, verdict == Verdict::XTieAbsorbed);
      break;
    case Verdict::TieNotAbsorbed:
      say(block, tr("x + a lies exactly half way between two values of the format; the even rule"));
      say(block, fill(tr("picks the one whose last significand bit is 0: {}"), place_of(result.x_plus_a, result.x, result.a)));
      block.uses(Term::Tie);
      break;
    case Verdict::Exact:
      // A zero x is tested before a zero sum, so x = 0 and a = 0 give the first wording.
      if (is_zero(result.x)) {
        say(block, tr("x is 0: x + a = a, nothing is rounded"));
      } else if (is_zero(result.x_plus_a)) {
        say(block, tr("a = -x: x + a = 0 exactly, nothing is rounded"));
      } else {
        say(block, fill(tr("x + a is a value of the format, nothing is rounded: {}"),
                        place_of(result.x_plus_a, result.x, result.a)));
      }
      break;
    case Verdict::Rounded:
      say(block, tr("x + a lies between two values of the format and rounds to the nearer:"));
      say(block, place_of(result.x_plus_a, result.x, result.a));
      break;
    case Verdict::AZero: say(block, tr("a is zero (ulp(x) is 0 for this x): x + a = x exactly")); break;
    case Verdict::AFlushed:
      say(block, tr("the arithmetic reads the subnormal a as 0 (denormals-are-zero): x + a = x,"));
      say(block, tr("so sum = 0, not because of rounding but because a never reached the adder"));
      break;
    case Verdict::XFlushed:
      say(block, tr("the arithmetic reads the subnormal x as 0 (denormals-are-zero): x + a = a"));
      break;
    case Verdict::ResultFlushed: say(block, tr("x + a would be subnormal; flush-to-zero delivers 0 instead")); break;
    case Verdict::Overflow: say(block, tr("x + a rounds beyond the largest finite value and becomes infinite")); break;
    case Verdict::NotFinite:
      say(block, tr("x or a is an infinity or a NaN: x + a follows their rules, nothing is rounded"));
      break;
  }
  write_candidates(block, explanation);
  if (verdict != Verdict::NotFinite) write_sums(block, explanation);
}

}  // namespace fpsum::explain
