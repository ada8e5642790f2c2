// SPDX-License-Identifier: MIT
// Long exact expansions shortened in the middle and laid out in lines.
#include "explain/view/digit_lines.hpp"

#include <algorithm>

namespace fpsum::explain {
namespace {

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_decimal_digit(c) || (c >= 'a' && c <= 'f'); }

std::size_t digit_count(std::string_view number) {
  const std::size_t hex = number.find("0x");
  if (hex == std::string_view::npos) {
    return static_cast<std::size_t>(std::count_if(number.begin(), number.end(), is_decimal_digit));
  }
  const std::string_view mantissa = number.substr(hex + 2, number.find('p') - hex - 2);
  return static_cast<std::size_t>(std::count_if(mantissa.begin(), mantissa.end(), is_hex_digit));
}

}  // namespace

std::string shortened_number(std::string_view number, bool all_digits, std::size_t limit, std::size_t head) {
  if (all_digits || number.size() <= limit) return std::string(number);
  constexpr std::size_t kTail = 20;
  return std::string(number.substr(0, head)) + "...[" + std::to_string(digit_count(number)) + " digits]..." +
         std::string(number.substr(number.size() - kTail));
}

std::vector<std::string> cut_lines(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size(); at += width) lines.emplace_back(text.substr(at, width));
  if (lines.empty()) lines.emplace_back();
  return lines;
}

}  // namespace fpsum::explain
