// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

#include "console/line_source.hpp"
#include "textio/number_token.hpp"

namespace fpsum::textio {

// What a free-form read statement did to its item.
enum class ScanStatus : unsigned char {
  Value,      // the item received the value read
  Unchanged,  // null value, slash, or a repeat count with a null value
  Failed,     // nothing was stored; the ScanFailure says why
};

// Why a scan failed: the message number, and the system's error code for
// failed reads (else 0). Passed by reference rather than returned with the
// status, which keeps the status in a register on the hot path.
struct ScanFailure {
  int message = 0;
  int os_error = 0;
};

// True when `line` holds, after optional blanks, tabs and carriage returns,
// a number in the usual spelling (see parse_plain_number), which is then in
// `number`; the rest of the line is not looked at. The usual line of a read
// statement, read without the general scanner.
inline bool scan_usual_number(std::string_view line, int kept_digits, DecimalNumber& number) {
  const std::size_t start = usual_line_start(line);
  return start != line.size() &&
         parse_plain_number({line.data() + start, line.size() - start}, kept_digits, number) != 0;
}

// Scans one item from `first_line` (the statement's first line, as read;
// any failure status in it is the scan's failure) and the lines after it
// until its value is found; stores it in `value` (status Value) and leaves
// the rest of that line unread. Numbers keep `kept_digits` significant
// digits. Never reports; the caller does.
ScanStatus scan_free_form_item(console::LineSource& input, const console::LineResult& first_line, int kept_digits, TokenValue& value,
                               ScanFailure& failure);

}  // namespace fpsum::textio
