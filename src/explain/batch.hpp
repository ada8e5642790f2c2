// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "explain/model/format.hpp"
#include "explain/view/batch_row.hpp"

namespace fpsum::explain {

struct BatchOptions {
  bool flushing = true;  // the dialogue's mode for single and double
  RowOptions row;        // the columns and the form of the rows
  unsigned jobs = 1;     // threads that do the lines of a block at once
};

// One batch line taken apart: "P X [A]"; blank lines and '#' comments hold
// no experiment.
enum class LineKind : unsigned char { Empty, Experiment, Malformed };
// "repeat N P X A" asks for the running sum of N additions besides the
// experiment on X and A.
struct BatchLine {
  LineKind kind = LineKind::Empty;
  Format format = Format::Single;
  std::string_view x;
  std::string_view a;  // "0" when absent
  std::optional<std::uint64_t> repeat;
  std::string error;   // for Malformed
};
BatchLine split_batch_line(std::string_view line);

// How a batch ended.
struct BatchOutcome {
  bool bad_lines = false;     // a line was reported and skipped
  bool read_failed = false;   // the input could not be read (to its end)
  bool write_failed = false;  // a write to the output failed: the batch stopped there

  bool ok() const { return !bad_lines && !read_failed && !write_failed; }
};

// Reads experiments from `input` (named `name` in messages), one a line,
// and writes the header and one row each to `output`, in input order. A bad
// line is reported on `errors` as "NAME:LINE: ..." and skipped; a number
// that fpsum reads only in part gives "NAME:LINE: warning: ..." and its row.
// The lines of each block of input are shared among `options.jobs` threads,
// each in the floating-point mode that `options.flushing` names (the
// caller's thread must already be in it). Nothing is written when the input
// cannot be read at all; the batch stops at the first failed write.
BatchOutcome run_batch(std::FILE* input, std::string_view name, std::FILE* output, std::FILE* errors,
                       const BatchOptions& options);

}  // namespace fpsum::explain
