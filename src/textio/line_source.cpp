/*
 * Reads one line from a LineSource under the given carriage-return rule and returns its text; end
 * of input, a read error or no buffer memory is instead reported as an I/O failure naming the
 * source.
 */
#include "textio/line_source.hpp"

#include "runtime/message_catalogue.hpp"

namespace fpsum::textio {

std::string_view read_line_or_fail(LineSource& source, CarriageReturns rule) {
  const LineResult result = source.read_line(rule);
  switch (result.status) {
    case LineStatus::Ok: return result.text;
    case LineStatus::EndOfInput:
      runtime::report_io_failure(runtime::msg::kEndOfFile, source.name(), result.os_error);
    case LineStatus::ReadError:
      runtime::report_io_failure(runtime::msg::kReadError, source.name(), result.os_error);
    case LineStatus::NoMemory:
      // Running out of buffer memory carries no system error code, so 0 is reported in its place.
      runtime::report_io_failure(runtime::msg::kNoBufferMemory, source.name(), 0);
  }
  return {};
}

}  // namespace fpsum::textio
