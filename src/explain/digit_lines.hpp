// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fpsum::explain {

// Lines of a long number, decimal or hexadecimal: `text` cut into pieces of
// `width` characters.
// Unless `all_digits`, a text longer than `max_lines` lines keeps its first
// and last digits around a mark stating how many digits it has in all:
// "1.2345...[11563 digits]...78125".
std::vector<std::string> digit_lines(std::string_view text, bool all_digits, std::size_t width = 64,
                                     std::size_t max_lines = 4);

}  // namespace fpsum::explain
