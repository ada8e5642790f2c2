// SPDX-License-Identifier: MIT
// Placeholders of translated messages: the same rule for every language.
#include "explain/lang/translate.hpp"

namespace fpsum::explain {

// "{}" takes the values in order, while "{N}" (N from 1 to 9) takes the N-th value without moving
// that order; a placeholder with no value left is copied as text. Example: "{2} and {}" with ("a",
// "b") gives "b and a".
std::string fill_values(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(pattern.size() + 16 * values.size());
  std::size_t next = 0;  // the value "{}" takes
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    const char c = pattern[at];
    // open demands a following character, so pattern[at + 1] is always in range.
    const bool open = c == '{' && at + 1 < pattern.size();
    if (open && pattern[at + 1] == '}' && next < values.size()) {
      out += values.begin()[next++];
      ++at;
    } else if (open && at + 2 < pattern.size() && pattern[at + 2] == '}' && pattern[at + 1] >= '1' &&
               pattern[at + 1] <= '9' && static_cast<std::size_t>(pattern[at + 1] - '1') < values.size()) {
      out += values.begin()[pattern[at + 1] - '1'];
      at += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace fpsum::explain
