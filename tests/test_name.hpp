// SPDX-License-Identifier: MIT
// Test-name parts for parameterised suites, so that each case reads as what it
// tests and `ctest -R` can pick it by name.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace fpsum::testing_names {

// The name of one character: letters and digits stand for themselves, the
// rest are spelled out.
inline std::string character_name(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return std::string(1, c);
  switch (c) {
    case ' ': return "Blank";
    case '\t': return "Tab";
    case '/': return "Slash";
    default: {
      static constexpr char kHex[] = "0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(c);
      return std::string("Byte") + kHex[byte >> 4] + kHex[byte & 15];
    }
  }
}

// A text as a name part: letters and digits kept, other characters spelled
// out between underscores, a run of alike characters as a count ("80xk",
// "2xBlank": four or more letters or digits, two or more others), no text as
// "Empty", a text of more than 24 characters without
// such runs as its length ("100Chars"). Only letters, digits and '_'.
inline std::string text_name(std::string_view text) {
  if (text.empty()) return "Empty";
  std::string name;
  bool in_word = false;  // the last piece was a plain letter or digit
  std::size_t plain_length = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t run = 1;
    while (i + run < text.size() && text[i + run] == text[i]) ++run;
    const std::string one = character_name(text[i]);
    const bool plain = one.size() == 1;
    if (run >= (plain ? 4u : 2u)) {
      name += (name.empty() ? "" : "_") + std::to_string(run) + "x" + one;
      in_word = false;
    } else {
      for (std::size_t k = 0; k < run; ++k) {
        if (!(plain && in_word) && !name.empty()) name += '_';
        name += one;
        in_word = plain;
        plain_length += plain ? 1 : 0;
      }
    }
    i += run;
  }
  if (plain_length > 24) return std::to_string(text.size()) + "Chars";
  return name;
}

}  // namespace fpsum::testing_names
