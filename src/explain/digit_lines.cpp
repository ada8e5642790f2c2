// SPDX-License-Identifier: MIT
// Long exact expansions laid out in lines, shortened in the middle when
// they would fill the screen.
#include "explain/digit_lines.hpp"

#include <algorithm>

namespace fpsum::explain {
namespace {

// The digits of a decimal expansion, or of a hexadecimal one between its
// "0x" and its "p" exponent.
std::size_t digit_count(std::string_view text) {
  const std::size_t hex = text.find("0x");
  if (hex == std::string_view::npos) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
  }
  const std::string_view mantissa = text.substr(hex + 2, text.find('p') - hex - 2);
  return static_cast<std::size_t>(std::count_if(mantissa.begin(), mantissa.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  }));
}

}  // namespace

std::vector<std::string> digit_lines(std::string_view text, bool all_digits, std::size_t width, std::size_t max_lines) {
  std::string shown(text);
  if (!all_digits && text.size() > width * max_lines) {
    constexpr std::size_t kHead = 40;
    constexpr std::size_t kTail = 20;
    shown = std::string(text.substr(0, kHead)) + "...[" + std::to_string(digit_count(text)) + " digits]..." +
            std::string(text.substr(text.size() - kTail));
  }
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < shown.size(); at += width) lines.push_back(shown.substr(at, width));
  if (lines.empty()) lines.emplace_back();
  return lines;
}

}  // namespace fpsum::explain
