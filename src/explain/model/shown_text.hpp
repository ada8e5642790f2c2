// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace fpsum::explain {

// Text from the input quoted for a message, whatever bytes it holds: in
// single quotes, a NUL shown as \0, other control bytes and the backslash
// escaped (\t, \n, \r, \\, \xNN), so that every message is one line of
// printable text. Text longer than 80 bytes keeps its first 80, followed by
// "..." inside the quotes and its length after them: 'abc...' (5000 bytes).
std::string quoted_text(std::string_view text);

}  // namespace fpsum::explain
