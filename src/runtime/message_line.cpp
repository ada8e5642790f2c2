// SPDX-License-Identifier: MIT
#include "runtime/message_line.hpp"

namespace fpsum::runtime {
namespace {

// Appends one conversion; `spec` is what follows the '%' (without length l).
void append_conversion(TextBuffer& out, char spec, const MessageArgument& argument) {
  // A conversion letter not listed here writes nothing, though the caller has already used up one
  // argument for it.
  switch (spec) {
    case 'd':
    case 'i': out.append_decimal(argument.integer); break;
    // A negative integer is reinterpreted as unsigned, so -1 shows as all hexadecimal f digits.
    case 'x': out.append_hex(static_cast<unsigned long>(argument.integer), 1, false); break;
    case 's': out.append(argument.text); break;
    default: break;
  }
}

}  // namespace

std::string_view severity_prefix(int severity) {
  switch (severity) {
    // Each prefix holds a %i, filled with the message number by append_message_line.
    case 1: return "forrtl: info (%i): ";
    case 2: return "forrtl: warning (%i): ";
    case 3: return "forrtl: error (%i): ";
    case 4: return "forrtl: severe (%i): ";
    // Severity 0 and any number outside 1 to 4 get the bare prefix with no number.
    default: return "forrtl: ";
  }
}

void append_formatted(TextBuffer& out, std::string_view format,
                      std::span<const MessageArgument> arguments) {
  std::size_t next_argument = 0;
  std::size_t i = 0;
  while (i < format.size()) {
    const std::size_t percent = format.find('%', i);
    // When no '%' is left, percent - i wraps to a huge length, which substr clamps to the rest of
    // the format.
    out.append(format.substr(i, percent - i));
    // A lone '%' at the very end is dropped.
    if (percent == std::string_view::npos || percent + 1 == format.size()) return;
    std::size_t spec_at = percent + 1;
    if (format[spec_at] == '%') {
      out.append("%");
      i = spec_at + 1;
      continue;
    }
    // "%l" at the end keeps 'l' as the conversion, which writes nothing but still uses an
    // argument.
    if (format[spec_at] == 'l' && spec_at + 1 < format.size()) ++spec_at;
    if (next_argument < arguments.size()) {
      append_conversion(out, format[spec_at], arguments[next_argument++]);
    }
    i = spec_at + 1;
  }
}

void append_message_line(TextBuffer& out, const MessageEntry& entry,
                         std::span<const MessageArgument> arguments) {
  // Example: entry 28 of severity 4 gives "forrtl: severe (28): " before its text.
  const MessageArgument number{entry.number, {}};
  append_formatted(out, severity_prefix(entry.severity), {&number, 1});
  append_formatted(out, entry.text, arguments);
  out.append("\r\n");
}

void append_fallback_line(TextBuffer& out, int message) {
  out.append("forrtl: no memory left for the text of message ");
  out.append_decimal(message);
  out.append("\r\n");
}

}  // namespace fpsum::runtime
