#pragma once

#include <string_view>

namespace fpsum::runtime {

// How diagnostics name a unit: its number and the file name it is connected to.
struct UnitName {
  int number;
  std::string_view file_name;
};

// The one path for a failed read, write, open or close. Writes the operating
// system's line for `os_error` (when it is not 0), then the catalogue message
// with the unit's number and file name. All I/O messages are severe, so this
// runs the exit processing and ends the process with `message` as its status.
[[noreturn]] void report_io_failure(int message, UnitName unit, int os_error);

// Issues catalogue message `message` with printf-style arguments for its text.
// Returns for severities 0 to 3; for severity 4 runs the exit processing and
// ends the process with the message number as exit status.
void issue_diagnostic(int message, ...);

}  // namespace fpsum::runtime
