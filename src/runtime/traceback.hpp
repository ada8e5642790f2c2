// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/text_buffer.hpp"

namespace fpsum::runtime {

// The line that opens every traceback.
inline constexpr std::string_view kTracebackHeader =
    "Image              PC        Routine            Line        Source             \n";

// The sentence appended when walking the stack fails before its end.
inline constexpr std::string_view kTracebackAbnormalEnd = "\nStack trace terminated abnormally.\n";

// Prepares the stack walker and the table of code images. Called once at
// start-up, before any signal may ask for a traceback: the first walk loads
// and sets up what later walks would otherwise set up inside a handler.
void prepare_traceback();

// Appends the traceback of the calling thread: the header line and one line
// per frame from the innermost outward, until a frame with no return address
// or until `out` is full (the text is cut there). Async-signal-safe once
// prepare_traceback() has run.
void append_traceback(TextBuffer& out);

// Appends one frame line: image name (cut to 17), the code address as 8
// upper-case hexadecimal digits, and "Unknown" for routine, line and source,
// since the program carries no address-to-source table.
void append_frame_line(TextBuffer& out, std::string_view image, std::uint32_t address);

}  // namespace fpsum::runtime
