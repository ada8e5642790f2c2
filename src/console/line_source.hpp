// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "runtime/diagnostics.hpp"

namespace fpsum::console {

// Which carriage returns before the line feed are dropped from a line:
// one (text field reads) or all of them (free-form number reads).
enum class CarriageReturns : unsigned char { DropOne, DropAll };

enum class LineStatus : unsigned char {
  Ok,          // `text` holds the line, without its terminator
  EndOfInput,  // a read of no bytes at the start of a line (error 24)
  ReadError,   // the read call failed; `os_error` says why (error 39)
  NoMemory,    // the line buffer could not grow (error 98); no os_error
};

struct LineResult {
  LineStatus status = LineStatus::Ok;
  std::string_view text;  // valid until the next read_line
  int os_error = 0;
};

// A source of input lines (records). The console input reads standard input;
// tests and benchmarks read lines held in memory.
class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual LineResult read_line(CarriageReturns rule) = 0;
  virtual runtime::UnitName name() const = 0;
};

// The message number that reports a failed line read (24, 39 or 98); 0 for Ok.
int line_failure_message(LineStatus status);

// Reads the next line of `source`; a failure is reported for the source's
// unit (24, 39 or 98) and does not return.
std::string_view read_line_or_fail(LineSource& source, CarriageReturns rule);

}  // namespace fpsum::console
