#include "runtime/diagnostics.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/exit_processing.hpp"
#include "runtime/message_catalogue.hpp"
#include "runtime/traceback.hpp"

namespace fpsum::runtime {
namespace {

constexpr std::size_t kDiagnosticBufferSize = 16384;

std::string_view severity_prefix(int severity) {
  switch (severity) {
    case 1: return "forrtl: info (%i): ";
    case 2: return "forrtl: warning (%i): ";
    case 3: return "forrtl: error (%i): ";
    case 4: return "forrtl: severe (%i): ";
    default: return "forrtl: ";
  }
}

// Writes all of `text` to standard error, retrying short writes.
void write_to_stderr(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void append_formatted(std::string& out, const char* format, std::va_list args) {
  char line[1024];
  const int length = std::vsnprintf(line, sizeof line, format, args);
  if (length > 0) out.append(line, std::min<std::size_t>(length, sizeof line - 1));
}

void append_message_line(std::string& out, const MessageEntry& entry, std::va_list args) {
  char prefix[64];
  const std::string prefix_template(severity_prefix(entry.severity));
  std::snprintf(prefix, sizeof prefix, prefix_template.c_str(), entry.number);
  out += prefix;
  const std::string text_template(entry.text);
  append_formatted(out, text_template.c_str(), args);
  out += "\r\n";
}

}  // namespace

void issue_diagnostic(int message, ...) {
  const MessageEntry* entry = find_message(message);
  std::string buffer;
  if (entry == nullptr) {
    buffer = "forrtl: message " + std::to_string(message) + " (no text)\r\n";
    write_to_stderr(buffer);
    return;
  }
  buffer.reserve(kDiagnosticBufferSize);
  std::va_list args;
  va_start(args, message);
  append_message_line(buffer, *entry, args);
  va_end(args);
  if (entry->severity >= 3) append_traceback(buffer, kDiagnosticBufferSize);
  write_to_stderr(buffer);
  if (entry->severity == 4) exit_process(message);
}

void report_io_failure(int message, UnitName unit, int os_error) {
  if (os_error != 0) {
    std::string line = "forrtl: ";
    line += std::strerror(os_error);
    line += "\n";
    write_to_stderr(line);
  }
  const std::string file_name(unit.file_name);
  issue_diagnostic(message, unit.number, file_name.c_str());
  exit_process(message);  // every I/O message is severe; this is never reached
}

}  // namespace fpsum::runtime
