// SPDX-License-Identifier: MIT
#pragma once

#include "console/line_source.hpp"
#include "fpkernel/binary128.hpp"

namespace fpsum::textio {

// A free-form read statement with one real item: reads one value from
// `input` into `item`, or leaves `item` unchanged for a null value or a
// slash. A failure is reported for the input's unit and does not return.
void read_real(console::LineSource& input, float& item);
void read_real(console::LineSource& input, double& item);
void read_real(console::LineSource& input, Binary128& item);

}  // namespace fpsum::textio
