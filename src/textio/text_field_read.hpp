// SPDX-License-Identifier: MIT
#pragma once

#include "console/line_source.hpp"
#include "textio/text_field.hpp"

namespace fpsum::textio {

// A formatted read statement with one A (edit_width 0) or Aw descriptor and
// one text field: reads a new line and fills `field` from its first bytes,
// the line being read as if padded on the right with blanks. The rest of the
// line is dropped. A failure is reported for the source's unit.
void read_text_field(console::LineSource& source, TextField& field, int edit_width = 0);

}  // namespace fpsum::textio
