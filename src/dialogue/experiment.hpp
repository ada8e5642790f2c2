// SPDX-License-Identifier: MIT
#pragma once

#include "console/line_source.hpp"
#include "console/output_unit.hpp"
#include "fpkernel/binary128.hpp"
#include "fpkernel/precision.hpp"

namespace fpsum::dialogue {

// The x and a of each precision. They keep their values from one experiment
// of that precision to the next, which shows when a read leaves them
// unchanged (a null value or a slash).
struct ExperimentValues {
  float single_x = 0.0f, single_a = 0.0f;
  double double_x = 0.0, double_a = 0.0;
  Binary128 quad_x{}, quad_a{};
};

// The streams one experiment talks to.
struct ExperimentUnits {
  console::OutputUnit& console;
  console::LineSource& input;
  console::OutputUnit& report;
};

// Runs one experiment: reads x, shows ulp(x), reads a (0 stands for ulp(x)),
// and appends the section with (x + a) - x and x - x + a to the report.
void run_experiment(Precision precision, ExperimentValues& values, const ExperimentUnits& units);

}  // namespace fpsum::dialogue
