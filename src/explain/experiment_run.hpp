// SPDX-License-Identifier: MIT
#pragma once

#include "fpkernel/precision.hpp"
#include "fpkernel/real_value.hpp"

namespace fpsum::explain {

// One experiment as the dialogue runs it: the values it shows and records.
struct ExperimentResult {
  RealValue x;
  RealValue a;  // after the replacement: ulp(x) when a compared equal to 0
  bool a_is_ulp = false;
  RealValue ulp;       // ulp(x), as the console line shows it
  RealValue sum;       // (x + a) - x
  RealValue sum_1;     // x - x + a
  RealValue x_plus_a;  // the value of the (x+a: ...) record
};

// Runs the experiment on `x` and the typed `a` (both of one precision) with
// the dialogue's own operations, in the floating-point mode in force. The
// operations run in the dialogue's order.
ExperimentResult run_experiment(const RealValue& x, const RealValue& typed_a);

// (x + a) - x and x - x + a alone, with a taken as it is (no replacement).
struct Sums {
  RealValue sum;
  RealValue sum_1;
};
Sums experiment_sums(const RealValue& x, const RealValue& a);

}  // namespace fpsum::explain
