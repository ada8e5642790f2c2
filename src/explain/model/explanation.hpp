// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "explain/model/exact_value.hpp"
#include "explain/model/experiment_run.hpp"
#include "explain/model/neighbours.hpp"
#include "explain/model/report_fields.hpp"
#include "explain/model/verdict.hpp"

namespace fpsum::explain {

// One experiment to explain: x and a as typed and as read.
struct ExplainRequest {
  std::string x_text;
  std::string a_text;  // "0" when a was not given
  Value x;
  Value typed_a;
  bool flushing = true;  // flush-to-zero and denormals-are-zero asked for (they apply to single and double)
};

// What fpsum computes and records for one experiment, and the verdict: the
// part that every view shows, and all that a batch row needs.
struct ExperimentFacts {
  std::string x_text, a_text;
  bool flushing = false;  // flush-to-zero and denormals-are-zero were on for this format's arithmetic
  ExperimentResult result;
  Judgement judgement;
  ReportFields fields;  // fpsum's formats only
};

// Facts on subnormal values and the floating-point mode, in the order a
// reader needs them.
enum class Note : unsigned char {
  TypedASubnormal,  // the a typed is subnormal: it compared equal to 0 and was replaced by ulp(x)
  AFlushed,         // a is subnormal: denormals-are-zero reads it as 0 in the sums
  XFlushed,         // x is subnormal: denormals-are-zero reads it as 0 in the sums
  DoubleUlpAsZero,  // and binary64's exponent(x) tests x against 0: ulp(x) is 2^-53 as for x = 0
  ResultFlushed,    // x + a would be subnormal: flush-to-zero delivers 0
  TryNoFtz,         // --no-ftz shows the same experiment with gradual underflow
  NoFtzKeeps,       // --no-ftz: subnormal values are kept, unlike in fpsum
  QuadKeeps,        // quad arithmetic keeps subnormal values
  NoFlushMode,      // a 16-bit format: it has no flush mode, subnormal values are kept
};

// The two values the rounding chose between, when it chose.
struct Candidates {
  Value lower, upper;  // lower < x + a < upper
  bool lower_chosen = false;
};

// What the dialogue's two sums show.
struct SumsStory {
  bool sum_is_a = false;    // (x + a) - x gives a back exactly
  bool sum_exact = false;   // the subtraction (x + a) - x itself did not round
  bool sum_1_is_a = false;  // x - x + a is a
};

// The whole explanation of one experiment, computed once; every view lays
// it out and works out nothing again.
struct Explanation {
  ExperimentFacts facts;
  bool flushing_asked = true;    // as asked: --no-ftz turns it off
  ReportLimits limits;           // report fields that show different values alike
  std::optional<ExactValue> exact_sum;  // x + a before rounding, the operands as the arithmetic saw them
  Neighbours neighbours;
  std::optional<Candidates> candidates;
  SumsStory sums;
  std::vector<Note> notes;
};

// Runs the experiment in the floating-point mode in force (which the caller
// has set as `flushing` says) and takes its facts.
ExperimentFacts experiment_facts(const ExplainRequest& request);

// x + a before rounding, the operands as the arithmetic saw them; none when
// x or a is infinite or NaN.
std::optional<ExactValue> unrounded_sum(const ExperimentFacts& facts);

// The facts and everything an explanation shows besides.
Explanation explain(const ExplainRequest& request);

}  // namespace fpsum::explain
