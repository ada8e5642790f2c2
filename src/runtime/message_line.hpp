// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string_view>

#include "runtime/message_catalogue.hpp"
#include "runtime/text_buffer.hpp"

namespace fpsum::runtime {

// One argument of a message text: the template's conversion decides which
// member is used ("%d", "%i", "%ld", "%lx" the integer, "%s" the text).
struct MessageArgument {
  long integer = 0;
  std::string_view text;
};

// The prefix template of a severity: "forrtl: severe (%i): " and so on.
std::string_view severity_prefix(int severity);

// Appends `format` with its conversions replaced by `arguments`, in order.
// Understands "%d", "%i", "%s", "%ld", "%lx" and "%%"; a conversion with no
// argument left shows nothing. Safe inside a signal handler.
void append_formatted(TextBuffer& out, std::string_view format,
                      std::span<const MessageArgument> arguments);

// Appends the message line of `entry`: prefix with the message number, the
// formatted text, CR LF.
void append_message_line(TextBuffer& out, const MessageEntry& entry,
                         std::span<const MessageArgument> arguments);

// Appends the line written instead of a message whose text cannot be had.
void append_fallback_line(TextBuffer& out, int message);

}  // namespace fpsum::runtime
