#pragma once

#include "textio/line_source.hpp"
#include "textio/number_token.hpp"

namespace fpsum::textio {

// The outcome of scanning the one value of a free-form read statement.
struct ScannedItem {
  enum class Kind : unsigned char {
    Value,      // the token's value was stored
    Unchanged,  // null value, slash, or a repeat count with a null value
    Failed,     // `message` (and `os_error` for read failures) says why
  };
  Kind kind = Kind::Failed;
  int message = 0;
  int os_error = 0;
};

// Reads lines from `input` (starting with a fresh line) until the value of
// one item is found, stores it in `value`, and leaves the rest of that line
// unread. Numbers keep `kept_digits` significant digits. `value` is
// meaningful only for Kind::Value. Never reports; the caller does.
ScannedItem scan_free_form_item(LineSource& input, int kept_digits, TokenValue& value);

}  // namespace fpsum::textio
