// SPDX-License-Identifier: MIT
#include "textio/number_input.hpp"

#include "runtime/diagnostics.hpp"
#include "textio/scan_real.hpp"

namespace fpsum::textio {
namespace {

template <class T>
void read_or_report(console::LineSource& input, T& item) {
  ScanFailure failure;
  if (scan_real(input, item, failure) == ScanStatus::Failed) {
    runtime::report_io_failure(failure.message, input.name(), failure.os_error);
  }
}

}  // namespace

void read_real(console::LineSource& input, float& item) { read_or_report(input, item); }
void read_real(console::LineSource& input, double& item) { read_or_report(input, item); }
void read_real(console::LineSource& input, Binary128& item) { read_or_report(input, item); }

}  // namespace fpsum::textio
