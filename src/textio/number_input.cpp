// SPDX-License-Identifier: MIT
#include "textio/number_input.hpp"

#include "runtime/diagnostics.hpp"
#include "textio/scan_real.hpp"

namespace fpsum::textio {
namespace {

void report_failure(console::LineSource& input, const ScanFailure& failure) {
  runtime::report_io_failure(failure.message, input.name(), failure.os_error);
}

template <class T>
void read_or_report(console::LineSource& input, T& item) {
  ScanFailure failure;
  if (scan_real(input, item, failure) == ScanStatus::Failed) report_failure(input, failure);
}

// The statement after its first line, when that is not the usual binary64
// line. Out of line, and the line passed by value, so that the usual
// line's read keeps a small frame.
[[gnu::noinline]] void read_binary64_line_or_report(console::LineSource& input, const console::LineResult line,
                                                    double& item) {
  ScanFailure failure;
  if (scan_real_line(input, line, item, failure) == ScanStatus::Failed) report_failure(input, failure);
}

}  // namespace

void read_real(console::LineSource& input, float& item) { read_or_report(input, item); }
void read_real(console::LineSource& input, Binary128& item) { read_or_report(input, item); }

// scan_real's way for binary64, with the report of a failure out of the
// usual line's way.
void read_real(console::LineSource& input, double& item) {
  const console::LineResult line = input.read_line(console::CarriageReturns::DropAll);
  if (!is_usual_binary64_line(line, item)) read_binary64_line_or_report(input, line, item);
}

}  // namespace fpsum::textio
