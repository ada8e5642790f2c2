// SPDX-License-Identifier: MIT
// The verdict of one experiment told in words.
#include "explain/verdict_text.hpp"

#include "decimal/binary_parts.hpp"
#include "explain/exact_of.hpp"
#include "explain/format_shape.hpp"

namespace fpsum::explain {
namespace {

// Compares raw bit patterns, so +0 and -0 differ here, unlike in value comparisons.
bool same_bits(const RealValue& a, const RealValue& b) { return bits_of(a) == bits_of(b); }

// The lowest fraction bit, the bit the even rule checks when it breaks a tie.
bool last_bit(const RealValue& value) { return (fields_of(value).fraction & 1) != 0; }

// Where the rounded sum stands among the values around x.
std::string place_of(const RealValue& rounded, const RealValue& x) {
  // next_above is tested first, then next_below. Any other result, such as an exact sum two or
  // more spacings from x, gets the third phrase.
  if (same_bits(rounded, next_above(x))) return "the neighbour above x";
  if (same_bits(rounded, next_below(x))) return "the neighbour below x";
  return "a value beyond x's neighbours";
}

// The two values the rounding chose between: the result and its neighbour
// on the side of the exact sum.
void write_candidates(TextBlock& block, const ExperimentResult& result) {
  // The exact sum of the exact operand values is compared with the exact rounded result to learn
  // on which side of the result the true sum lies.
  const ExactValue exact = exact_sum(exact_of(result.x), exact_of(result.a));
  const RealValue& rounded = result.x_plus_a;
  const bool sum_above = compare_values(exact, exact_of(rounded)) > 0;
  // The other candidate is the result's neighbour on that side; lower and upper then order the
  // pair by value. Example: result 1.0 with the exact sum above it gives lower 1.0, upper
  // next_above(1.0).
  const RealValue other = sum_above ? next_above(rounded) : next_below(rounded);
  const RealValue& lower = sum_above ? rounded : other;
  const RealValue& upper = sum_above ? other : rounded;
  const auto describe = [&](const RealValue& value) {
    const decimal::BinaryParts parts = decimal::binary_parts(value);
    // When the result is the largest finite value, its neighbour above is infinite and has no
    // decimal expansion, so it is shown as a word.
    if (parts.kind == decimal::BinaryParts::Kind::Infinity) return std::string(parts.negative ? "-Infinity" : "Infinity");
    std::string text = decimal_expansion(exact_of(value));
    // Each candidate is written with its last bit, and the result is marked as "chosen", so a
    // reader can check the even rule: "(last bit 0, chosen)".
    text += std::string(" (last bit ") + (last_bit(value) ? "1" : "0") + (same_bits(value, rounded) ? ", chosen)" : ")");
    return text;
  };
  // number spreads a long expansion over as many lines as it needs and shortens it unless the
  // block asks for all digits.
  block.number("lower", describe(lower));
  block.number("upper", describe(upper));
}

// A sentence of the verdict, under its heading.
void say(TextBlock& block, const std::string& text) { block.plain("  " + text); }

}  // namespace

// The neighbour named in the absorbed sentences is on a's side of x: below for a negative a, above
// otherwise.
void write_verdict(TextBlock& block, const ExperimentResult& result, const Judgement& judgement) {
  const bool a_negative = decimal::binary_parts(result.a).negative;
  const std::string side = a_negative ? "below" : "above";
  // Every case opens with a heading; TextBlock puts a blank line before it when lines are already
  // present.
  switch (judgement.verdict) {
    case Verdict::Absorbed:
      block.heading("verdict: absorbed");
      say(block, "x + a lies closer to x than to its neighbour " + side + ": it rounds back to x,");
      say(block, "so sum = (x + a) - x = 0 while sum_1 = x - x + a = a");
      break;
    case Verdict::TieAbsorbed:
      block.heading("verdict: absorbed by a tie");
      say(block, "x + a lies exactly half way between x and its neighbour " + side + ";");
      say(block, "the even rule keeps the one whose last significand bit is 0: x,");
      say(block, "so sum = 0 although a is half the spacing, while sum_1 = a");
      // Candidates are written only for the tie and rounded verdicts, the ones where the rounding
      // chose between two values.
      write_candidates(block, result);
      break;
    case Verdict::TieNotAbsorbed:
      block.heading("verdict: not absorbed, a tie rounded to even");
      say(block, "x + a lies exactly half way between two values of the format; the even rule");
      say(block, "picks the one whose last significand bit is 0: " + place_of(result.x_plus_a, result.x));
      write_candidates(block, result);
      break;
    case Verdict::Exact:
      block.heading("verdict: not absorbed, exact");
      // A zero x is checked before a zero result, so x = 0 with a non-zero a is told as x + a = a.
      // A zero a never reaches this case, because judge reports it as AZero first.
      if (decimal::binary_parts(result.x).kind == decimal::BinaryParts::Kind::Zero) {
        say(block, "x is 0: x + a = a, nothing is rounded");
        break;
      }
      if (decimal::binary_parts(result.x_plus_a).kind == decimal::BinaryParts::Kind::Zero) {
        say(block, "a = -x: x + a = 0 exactly, nothing is rounded");
        break;
      }
      // Any other exact result is placed among x's neighbours, or beyond them.
      say(block, "x + a is a value of the format, nothing is rounded: " + place_of(result.x_plus_a, result.x));
      break;
    case Verdict::Rounded:
      block.heading("verdict: not absorbed, rounded");
      say(block, "x + a lies between two values of the format and rounds to the nearer:");
      say(block, place_of(result.x_plus_a, result.x));
      write_candidates(block, result);
      break;
    case Verdict::AZero:
      block.heading("verdict: nothing to absorb");
      // The reason given here assumes a is zero because ulp(x) is zero for this x.
      say(block, "a is zero (ulp(x) is 0 for this x): x + a = x exactly");
      break;
    case Verdict::AFlushed:
      block.heading("verdict: a flushed to zero");
      // AFlushed outranks XFlushed in judge, so when both operands are flushed only this sentence
      // is written.
      say(block, "the arithmetic reads the subnormal a as 0 (denormals-are-zero): x + a = x,");
      say(block, "so sum = 0, not because of rounding but because a never reached the adder");
      break;
    case Verdict::XFlushed:
      block.heading("verdict: x flushed to zero");
      say(block, "the arithmetic reads the subnormal x as 0 (denormals-are-zero): x + a = a");
      break;
    case Verdict::ResultFlushed:
      block.heading("verdict: result flushed to zero");
      // judge gives this verdict only when the result is zero and the operands are not opposite
      // values, since such sums never round to zero under gradual underflow.
      say(block, "x + a would be subnormal; flush-to-zero delivers 0 instead");
      break;
    case Verdict::Overflow:
      block.heading("verdict: overflow");
      say(block, "x + a rounds beyond the largest finite value and becomes infinite");
      break;
    case Verdict::NotFinite:
      block.heading("verdict: no rounding to explain");
      // judge returns this verdict before any rounding position is computed, so no candidates are
      // written.
      say(block, "x or a is an infinity or a NaN: x + a follows their rules, nothing is rounded");
      break;
  }
}

}  // namespace fpsum::explain
