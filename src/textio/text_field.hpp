// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fpsum::textio {

// A fixed-length text field, padded on the right with blanks.
class TextField {
 public:
  explicit TextField(std::size_t length) : chars_(length, ' ') {}

  std::size_t length() const { return chars_.size(); }
  std::string_view view() const { return chars_; }
  // The field up to its last non-blank character (blank = byte 32 only).
  std::string_view without_trailing_blanks() const {
    const std::size_t end = chars_.find_last_not_of(' ');
    return end == std::string::npos ? std::string_view{} : std::string_view(chars_).substr(0, end + 1);
  }
  char& operator[](std::size_t index) { return chars_[index]; }
  char operator[](std::size_t index) const { return chars_[index]; }
  void fill_blanks() { chars_.assign(chars_.size(), ' '); }

 private:
  std::string chars_;
};

}  // namespace fpsum::textio
