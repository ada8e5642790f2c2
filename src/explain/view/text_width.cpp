// SPDX-License-Identifier: MIT
// Widths of UTF-8 text in terminal columns.
#include "explain/view/text_width.hpp"

namespace fpsum::explain {
namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// U+0300 to U+036F, the combining diacritical marks: CC 80 to CD AF.
bool is_combining_mark(std::string_view text, std::size_t at) {
  const auto first = static_cast<unsigned char>(text[at]);
  if (at + 1 >= text.size() || (first != 0xCC && first != 0xCD)) return false;
  const auto second = static_cast<unsigned char>(text[at + 1]);
  return first == 0xCC || second <= 0xAF;
}

// Whether a new column starts at byte `at`.
bool starts_column(std::string_view text, std::size_t at) {
  return !is_continuation(static_cast<unsigned char>(text[at])) && !is_combining_mark(text, at);
}

}  // namespace

std::size_t text_width(std::string_view text) {
  std::size_t width = 0;
  for (std::size_t at = 0; at < text.size(); ++at) width += starts_column(text, at) ? 1 : 0;
  return width;
}

std::size_t bytes_of_columns(std::string_view text, std::size_t columns) {
  std::size_t seen = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (starts_column(text, at) && seen++ == columns) return at;
  }
  return text.size();
}

std::string padded(std::string_view text, std::size_t width) {
  std::string out(text);
  const std::size_t have = text_width(text);
  if (have < width) out.append(width - have, ' ');
  return out;
}

}  // namespace fpsum::explain
