// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "fpkernel/precision.hpp"
#include "fpkernel/real_value.hpp"

namespace fpsum::explain {

// One experiment to explain: x and a as typed and as read.
struct ExplainRequest {
  std::string x_text;
  std::string a_text;  // "0" when a was not given
  RealValue x;
  RealValue typed_a;
  bool flushing = true;     // flush-to-zero and denormals-are-zero on (single, double)
  bool all_digits = false;  // never shorten an exact expansion
};

// Runs the experiment in the floating-point mode in force (which the caller
// has set as `flushing` says) and explains it: every value as the report
// shows it, exactly and in hexadecimal, the fields of x, a and x + a, the
// neighbours of x, the alignment of the significands, the verdict, and what
// the floating-point mode did to subnormal values.
std::string explanation_text(const ExplainRequest& request);

}  // namespace fpsum::explain
