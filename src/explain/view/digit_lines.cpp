// SPDX-License-Identifier: MIT
// Long exact expansions shortened in the middle and laid out in lines.
#include "explain/view/digit_lines.hpp"

#include <algorithm>

#include "explain/lang/translate.hpp"
#include "explain/view/text_width.hpp"

namespace fpsum::explain {
namespace {

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }
// Only lower-case hexadecimal letters are counted as digits.
bool is_hex_digit(char c) { return is_decimal_digit(c) || (c >= 'a' && c <= 'f'); }

std::size_t digit_count(std::string_view number) {
  const std::size_t hex = number.find("0x");
  if (hex == std::string_view::npos) {
    return static_cast<std::size_t>(std::count_if(number.begin(), number.end(), is_decimal_digit));
  }
  // Counts the characters between "0x" and "p" that are hex digits, so the point is skipped:
  // "0x1.8p+3" gives "1.8" and a count of 2. Without a "p", find returns npos and the rest of the
  // text is taken.
  const std::string_view mantissa = number.substr(hex + 2, number.find('p') - hex - 2);
  return static_cast<std::size_t>(std::count_if(mantissa.begin(), mantissa.end(), is_hex_digit));
}

}  // namespace

std::string shortened_number(std::string_view number, bool all_digits, std::size_t limit, std::size_t head,
                             DigitMark mark) {
  // Short numbers, and all numbers when every digit is asked for, are returned unchanged.
  if (all_digits || number.size() <= limit) return std::string(number);
  constexpr std::size_t kTail = 20;
  const std::size_t digits = digit_count(number);
  const std::string count = std::to_string(digits);
  // TRANSLATORS: stands for the digits left out of a long number; {} is their count.
  const std::string left_out = mark == DigitMark::English
                                   ? "...[" + count + " digits]..."
                                   : fill(tr_plural("...[{} digit]...", "...[{} digits]...", digits), count);
  // The first `head` characters, the mark, then the last 20 characters; the count in the mark
  // covers all the digits of the number, including the kept ones.
  return std::string(number.substr(0, head)) + left_out + std::string(number.substr(number.size() - kTail));
}

std::vector<std::string> cut_lines(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  // Each pass takes as many bytes as fill `width` columns, so multi-byte characters are never
  // split.
  while (!text.empty()) {
    const std::size_t bytes = bytes_of_columns(text, width);
    lines.emplace_back(text.substr(0, bytes));
    text.remove_prefix(bytes);
  }
  // Empty text still yields one line.
  if (lines.empty()) lines.emplace_back();
  return lines;
}

}  // namespace fpsum::explain
