// SPDX-License-Identifier: MIT
#include "textio/text_field_read.hpp"

#include <string>

namespace fpsum::textio {

void read_text_field(console::LineSource& source, TextField& field, int edit_width) {
  const std::string_view line = console::read_line_or_fail(source, console::CarriageReturns::DropOne);
  const std::size_t length = field.length();
  const std::size_t width = edit_width > 0 ? static_cast<std::size_t>(edit_width) : length;
  std::string edited(width, ' ');
  line.substr(0, width).copy(edited.data(), width);
  // A field shorter than the edit width keeps the rightmost characters.
  const std::size_t skip = width > length ? width - length : 0;
  field.fill_blanks();
  for (std::size_t i = skip; i < width; ++i) field[i - skip] = edited[i];
}

}  // namespace fpsum::textio
