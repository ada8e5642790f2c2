// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fpsum::explain {

// A long number, decimal ("-0.0001220703125") or hexadecimal
// ("0x1.8p+3"), kept whole when `all_digits` or when it has at most `limit`
// characters; else its first and last digits around a mark stating how many
// digits it has in all: "1.2345...[11563 digits]...78125", the first
// `head` characters kept. Only the digits of the number are counted (for a
// hexadecimal float those between "0x" and "p"). The mark is English in
// data (batch cells read the same in every language), translated in text.
enum class DigitMark : unsigned char { English, Translated };
std::string shortened_number(std::string_view number, bool all_digits, std::size_t limit, std::size_t head = 40,
                             DigitMark mark = DigitMark::English);

// `text` cut into lines of `width` characters (one empty line for no text),
// counted as text_width() counts them.
std::vector<std::string> cut_lines(std::string_view text, std::size_t width);

}  // namespace fpsum::explain
