#pragma once

#include "fpkernel/binary128.hpp"
#include "textio/free_form_scanner.hpp"
#include "textio/line_source.hpp"

namespace fpsum::textio {

// The work of one free-form read statement with one real item, without
// reporting: `item` is written only when the status is Value; on Failed,
// `failure` receives the message number and system error.
ScanStatus scan_real(LineSource& input, float& item, ScanFailure& failure);
ScanStatus scan_real(LineSource& input, double& item, ScanFailure& failure);
ScanStatus scan_real(LineSource& input, Binary128& item, ScanFailure& failure);

}  // namespace fpsum::textio
