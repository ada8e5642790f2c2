// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "explain/model/compensated_sum.hpp"
#include "explain/model/exact_value.hpp"
#include "explain/model/format.hpp"
#include "explain/model/naive_running_sum.hpp"
#include "explain/model/repeated_sum.hpp"

namespace fpsum::explain {

// Many additions in a row to explain: s = x, then s = s + a, count times.
struct RepeatRequest {
  std::string x_text, a_text;
  Value x, a;
  std::uint64_t count = 1;
  bool flushing = true;  // flush-to-zero and denormals-are-zero asked for (single and double)
};

// Consecutive additions that each added the same amount.
struct RepeatStretch {
  std::uint64_t first_step = 0;
  std::uint64_t steps = 0;
  Value start, end;  // s before the first addition of the stretch, and after its last
  bool increment_known = false;
  Dyadic increment;      // what each addition added, exactly
  bool rounded = false;  // it differs from a as the additions read it
};

// The first addition after which s never changed again.
struct RepeatStall {
  std::uint64_t step = 0;
  Value value;
  StallReason reason = StallReason::AddendZero;
  int gap_exponent = 0;  // the neighbour of s on a's side lies 2^gap_exponent away
};

// The facts of the running sum, computed once; the views lay them out.
struct RepeatExplanation {
  std::string x_text, a_text;
  bool flushing = false;  // flush-to-zero and denormals-are-zero were on for this format's arithmetic
  bool flushing_asked = true;
  Value x, a, a_read;     // a as the additions read it (zero for a flushed subnormal)
  std::uint64_t count = 0;
  Value naive;            // the plain sum after count additions
  std::optional<RepeatStall> stall;
  std::vector<RepeatStretch> stretches;
  CompensatedRun compensated_run = CompensatedRun::NotRun;
  std::uint64_t compensated_limit = 0;
  Value compensated;      // s + c, when the compensated loop was run
  bool exact_defined = false;
  ExactValue exact;       // x + count * a
  SumError naive_error;
  SumError compensated_error;
};

// A count of additions written in decimal digits, 1 to kMaxRepeatCount.
bool read_repeat_count(std::string_view text, std::uint64_t& count);

// Runs both sums in the floating-point mode in force (which the caller has
// set as `request.flushing` says; the software formats ignore it).
RepeatExplanation explain_repeat(const RepeatRequest& request);

// The running sums at a step: for a picture of them against the step.
struct RepeatPoint {
  std::uint64_t step = 0;
  Value naive;
  std::optional<Value> compensated;  // where the compensated loop reached
  ExactValue exact;
};

// The sums at about `per_octave` steps of each octave from 1 to the count,
// the count included.
std::vector<RepeatPoint> repeat_points(const RepeatRequest& request, int per_octave);

// The steps such a picture samples, in increasing order.
std::vector<std::uint64_t> repeat_steps(std::uint64_t count, int per_octave);

}  // namespace fpsum::explain
