// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string_view>

#include "runtime/message_line.hpp"

namespace fpsum::runtime {

// How diagnostics name a unit: its number and the file name it is connected to.
struct UnitName {
  int number;
  std::string_view file_name;
};

// The size of the buffer that holds a message line and its traceback.
inline constexpr std::size_t kDiagnosticBufferSize = 16384;

// The one path for a failed read, write, open or close. Writes the operating
// system's line for `os_error` (when it is not 0), then the catalogue message
// with the unit's number and file name. All I/O messages are severe, so this
// runs the exit processing and ends the process with `message` as its status.
// A console event that has arrived (or, on a terminal that hangs up, is on
// its way) takes precedence: the event ends the run instead.
[[noreturn]] void report_io_failure(int message, UnitName unit, int os_error);

// Issues catalogue message `message` with printf-style arguments for its text
// ("%d" and "%i" take int, "%s" const char*, "%ld" and "%lx" long).
// Returns for severities 0 to 3; for severity 4 runs the exit processing and
// ends the process with the message number as exit status.
void issue_diagnostic(int message, ...);

// The same with the arguments already collected. Async-signal-safe as long
// as the exit processing it may start is.
void issue_message(int message, std::span<const MessageArgument> arguments);

// Writes the traceback of the calling thread on its own, for a message line
// that was written by other means; writes nothing while the diagnostic
// buffer is in use. Async-signal-safe.
void write_traceback() noexcept;

}  // namespace fpsum::runtime
