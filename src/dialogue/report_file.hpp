// SPDX-License-Identifier: MIT
#pragma once

#include "console/output_unit.hpp"
#include "textio/text_field.hpp"

namespace fpsum::dialogue {

inline constexpr std::size_t kReportNameLength = 100;

// "Sum-" + the tag up to its last non-blank character + ".rez", in a
// 100-character field. Only trailing blanks (byte 32) are dropped.
textio::TextField report_file_name(const textio::TextField& tag);

// Connects the report unit (number 1) to the named file in the current
// directory: opened for reading and writing without truncation, created when
// missing, cut behind its first record. A refused open ends the run with its
// diagnostic; a file that may only be read is connected for reading and
// fails at its first write. The unit lives until the process ends.
console::OutputUnit& open_report(const textio::TextField& name);

// The two header records.
void write_report_header(console::OutputUnit& report);

}  // namespace fpsum::dialogue
