// SPDX-License-Identifier: MIT
#pragma once

#include "explain/model/format.hpp"

namespace fpsum::explain {

// One experiment as fpsum runs it: the values it shows and records.
struct ExperimentResult {
  Value x;
  Value typed_a;       // a as typed and read
  Value a;             // after the replacement: ulp(x) when a compared equal to 0
  bool a_is_ulp = false;
  Value ulp;           // ulp(x), as the console line shows it
  Value sum;           // (x + a) - x
  Value sum_1;         // x - x + a
  Value x_plus_a;      // the value of the (x+a: ...) record
};

// Runs the experiment on `x` and the typed `a` (both of one format) with
// fpsum's own operations, in the floating-point mode in force, in fpsum's
// order.
ExperimentResult run_experiment(const Value& x, const Value& typed_a);

// (x + a) - x and x - x + a alone, with a taken as it is (no replacement).
struct Sums {
  Value sum;
  Value sum_1;
};
Sums experiment_sums(const Value& x, const Value& a);

// x + a rounded once by the format's arithmetic in the mode in force.
Value add_values(const Value& x, const Value& a);

// fpsum's ulp(x), and its test of a typed a against 0, in the mode in force.
Value fpsum_ulp(const Value& x);
bool compares_equal_to_zero(const Value& a);

}  // namespace fpsum::explain
