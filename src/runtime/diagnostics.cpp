// SPDX-License-Identifier: MIT
#include "runtime/diagnostics.hpp"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <atomic>

#include "runtime/console_events.hpp"
#include "runtime/exit_processing.hpp"
#include "runtime/message_catalogue.hpp"
#include "runtime/raw_write.hpp"
#include "runtime/termination.hpp"
#include "runtime/traceback.hpp"

namespace fpsum::runtime {
namespace {

// A message line is at most a prefix, a text of about a hundred characters
// and a file name of at most PATH_MAX; this covers it.
constexpr std::size_t kLineBufferSize = 4096 + 256;
constexpr std::size_t kMaxArguments = 4;

// The diagnostic buffer, static so that a diagnostic never needs the heap.
// Whoever holds it may produce a traceback, so holding it is also the
// traceback lock: a diagnostic raised while a traceback is being produced
// (a fault inside the walk, or a second thread) finds it taken and gets a
// message line without traceback.
char diagnostic_storage[kDiagnosticBufferSize];
std::atomic_flag diagnostic_storage_taken = ATOMIC_FLAG_INIT;

void write_line_only(const MessageEntry& entry, std::span<const MessageArgument> arguments) {
  char line[kLineBufferSize];
  TextBuffer text(line, sizeof line);
  append_message_line(text, entry, arguments);
  if (!text.full()) {
    write_to_stderr(text.view());
    return;
  }
  TextBuffer fallback(line, sizeof line);
  append_fallback_line(fallback, entry.number);
  write_to_stderr(fallback.view());
}

void write_message(const MessageEntry& entry, std::span<const MessageArgument> arguments) {
  if (diagnostic_storage_taken.test_and_set()) {
    write_line_only(entry, arguments);
    return;
  }
  TextBuffer text(diagnostic_storage, sizeof diagnostic_storage);
  append_message_line(text, entry, arguments);
  if (entry.severity >= 3) append_traceback(text);
  write_to_stderr(text.view());
  diagnostic_storage_taken.clear();
}

// Reads the arguments that `format` asks for off a variadic list.
std::size_t collect_arguments(std::string_view format, std::va_list& list,
                              MessageArgument (&arguments)[kMaxArguments]) {
  std::size_t count = 0;
  for (std::size_t at = format.find('%'); at != std::string_view::npos && count < kMaxArguments;
       at = format.find('%', at + 2)) {
    const char spec = at + 1 < format.size() ? format[at + 1] : '%';
    if (spec == 'd' || spec == 'i') arguments[count++].integer = va_arg(list, int);
    if (spec == 'l') arguments[count++].integer = va_arg(list, long);
    if (spec == 's') {
      const char* text = va_arg(list, const char*);
      arguments[count++].text = text != nullptr ? std::string_view(text) : std::string_view();
    }
  }
  return count;
}

// "forrtl: " and the system's description of `os_error`, then a line end.
void write_system_error_line(int os_error) {
  char line[256];
  TextBuffer text(line, sizeof line);
  text.append("forrtl: ");
  // The untranslated description: the program never changes its locale, and
  // this form needs no lock.
  const char* description = ::strerrordesc_np(os_error);
  if (description != nullptr) {
    text.append(description);
  } else {
    text.append("Unknown error ");
    text.append_decimal(os_error);
  }
  text.append("\n");
  write_to_stderr(text.view());
}

}  // namespace

void issue_message(int message, std::span<const MessageArgument> arguments) {
  const MessageEntry* entry = find_message(message);
  const bool severe = entry != nullptr && entry->severity == 4;
  if (severe) begin_termination();
  if (entry != nullptr) {
    write_message(*entry, arguments);
  } else {
    char line[128];
    TextBuffer text(line, sizeof line);
    append_fallback_line(text, message);
    write_to_stderr(text.view());
  }
  if (severe) exit_process(message);
}

void write_traceback() noexcept {
  if (diagnostic_storage_taken.test_and_set()) return;
  TextBuffer text(diagnostic_storage, sizeof diagnostic_storage);
  append_traceback(text);
  write_to_stderr(text.view());
  diagnostic_storage_taken.clear();
}

void issue_diagnostic(int message, ...) {
  const MessageEntry* entry = find_message(message);
  MessageArgument arguments[kMaxArguments];
  std::size_t count = 0;
  if (entry != nullptr) {
    std::va_list list;
    va_start(list, message);
    count = collect_arguments(entry->text, list, arguments);
    va_end(list);
  }
  issue_message(message, {arguments, count});
}

void report_io_failure(int message, UnitName unit, int os_error) {
  if (!termination_is_mine()) defer_to_console_event(unit.number, os_error);
  begin_termination();
  if (os_error != 0) write_system_error_line(os_error);
  const MessageArgument arguments[] = {{unit.number, {}}, {0, unit.file_name}};
  issue_message(message, arguments);
  exit_process(message);  // every I/O message is severe; not reached
}

}  // namespace fpsum::runtime
