#pragma once

#include "fpkernel/binary128.hpp"
#include "textio/line_source.hpp"

namespace fpsum::textio {

enum class ScanStatus : unsigned char {
  Value,      // the item received the value read
  Unchanged,  // null value or slash: the item keeps its content
  Failed,     // nothing was stored; `message` and `os_error` describe the failure
};

struct ScanOutcome {
  ScanStatus status = ScanStatus::Failed;
  int message = 0;
  int os_error = 0;
};

// The work of one free-form read statement with one real item, without
// reporting: `item` is written only when the outcome is Value.
ScanOutcome scan_real(LineSource& input, float& item);
ScanOutcome scan_real(LineSource& input, double& item);
ScanOutcome scan_real(LineSource& input, Binary128& item);

}  // namespace fpsum::textio
