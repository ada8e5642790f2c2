// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "explain/model/experiment_run.hpp"
#include "explain/model/rounding.hpp"

namespace fpsum::explain {

// What happened to the smaller operand in x + a.
enum class Verdict : unsigned char {
  Absorbed,        // x + a rounded back to x: a was below half the spacing
  TieAbsorbed,     // a tie, and the even rule kept x
  XAbsorbed,       // x + a rounded to a: x, the smaller, was below half the spacing
  XTieAbsorbed,    // a tie, and the even rule kept a
  TieNotAbsorbed,  // a tie, and the even rule chose a value other than x and a
  Exact,           // x + a is a value of the format, other than x
  Rounded,         // x + a rounded to a value other than x and a
  AZero,           // a is zero (ulp(x) is 0 for a subnormal x): nothing to add
  AFlushed,        // a is subnormal and denormals-are-zero reads it as 0
  XFlushed,        // x is subnormal and denormals-are-zero reads it as 0
  ResultFlushed,   // x + a would be subnormal and flush-to-zero made it 0
  Overflow,        // x + a rounded beyond the largest finite value
  NotFinite,       // x or a is an infinity or a NaN: no rounding to explain
};

// The verdict with the facts it rests on.
struct Judgement {
  Verdict verdict = Verdict::Exact;
  bool x_flushed = false;  // x subnormal and read as 0 by the arithmetic
  bool a_flushed = false;  // a (after the replacement by ulp(x)) likewise
  Rounding rounding;       // of x + a as the arithmetic saw the operands
};

// Judges one experiment. `flushing`: flush-to-zero and denormals-are-zero
// were on for its arithmetic (single and double under the dialogue's mode).
Judgement judge(const ExperimentResult& result, bool flushing);

// The verdict as one word for tables: "absorbed", "tie-absorbed", ...
std::string_view verdict_word(Verdict verdict);

// An operand as the arithmetic reads it: a flushed subnormal is a zero of its sign.
decimal::BinaryParts operand_seen(const Value& value, bool flushed);

}  // namespace fpsum::explain
