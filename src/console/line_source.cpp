// SPDX-License-Identifier: MIT
#include "console/line_source.hpp"

#include "runtime/message_catalogue.hpp"

namespace fpsum::console {

// Turns a failed read's status into the catalogue message that reports it, so the number shown
// matches the cause.
int line_failure_message(LineStatus status) {
  switch (status) {
    case LineStatus::Ok: return 0;
    case LineStatus::EndOfInput: return runtime::msg::kEndOfFile;
    case LineStatus::ReadError: return runtime::msg::kReadError;
    case LineStatus::NoMemory: return runtime::msg::kNoBufferMemory;
  }
  // Reached only by a status outside the four listed, which is reported as a read error.
  return runtime::msg::kReadError;
}

std::string_view read_line_or_fail(LineSource& source, CarriageReturns rule) {
  const LineResult result = source.read_line(rule);
  if (result.status != LineStatus::Ok) {
    // Passes on the source's unit name and whatever system error its read gave.
    runtime::report_io_failure(line_failure_message(result.status), source.name(), result.os_error);
  }
  return result.text;
}

}  // namespace fpsum::console
