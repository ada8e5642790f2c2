// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fpsum::explain {

// Columns are counted in characters, not bytes: the messages are UTF-8, and
// a Romanian "ț" is two bytes but one column.

// The columns UTF-8 `text` takes: one per character, none for a combining
// accent (U+0300 to U+036F).
std::size_t text_width(std::string_view text);

// The bytes of the first `columns` columns of `text` (all of it when it is
// narrower), never cutting a character or parting it from its accents.
std::size_t bytes_of_columns(std::string_view text, std::size_t columns);

// `text` with blanks after it up to `width` columns.
std::string padded(std::string_view text, std::size_t width);

}  // namespace fpsum::explain
