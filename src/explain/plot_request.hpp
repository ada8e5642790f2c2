// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "explain/model/repeat_explanation.hpp"
#include "explain/model/staircase.hpp"

namespace fpsum::explain {

// What the command line asks to draw: each operand an x of `precision`, or
// of the precision it names before a colon ("single:1e8", "d:1e16").
struct PlotRequest {
  std::string file;
  std::vector<std::string> operands;
  Format format = Format::Single;
  AxisScale scale = AxisScale::Linear;
  int range = 3;
};

// Reads the operands, computes every staircase over one span in the
// floating-point mode in force, and replaces `request.file` with the
// picture. False with one line in `error` when an operand is not a number
// or has no picture, or the file cannot be written (exit status 1). A
// number that fpsum reads only in part gives a line in `warnings`.
bool write_plot(const PlotRequest& request, std::string& error, std::vector<std::string>& warnings);

// The picture of a running sum against the step, written to `file` as
// write_plot writes its picture.
bool write_repeat_plot(const std::string& file, const RepeatRequest& request, std::string& error);

// The same picture as a document, `request.file` left alone.
bool plot_document(const PlotRequest& request, std::string& svg, std::string& error,
                   std::vector<std::string>& warnings);

}  // namespace fpsum::explain
