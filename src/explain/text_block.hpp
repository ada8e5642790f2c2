// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "explain/digit_lines.hpp"

namespace fpsum::explain {

// Lines of an explanation under a heading, each with a label column:
//   x = 0.1
//     exact      0.1000000000000000055511151231257827021181583404541015625
class TextBlock {
 public:
  explicit TextBlock(bool all_digits) : all_digits_(all_digits) {}

  void heading(std::string_view text) {
    if (!lines_.empty()) lines_.emplace_back();
    lines_.emplace_back(text);
  }
  // `label` in a column of 11, then `text`.
  void labelled(std::string_view label, std::string_view text) {
    std::string line = "  " + std::string(label);
    if (line.size() < kLabelColumn) line.append(kLabelColumn - line.size(), ' ');
    lines_.push_back(line + std::string(text));
  }
  // Continuation lines in the text column.
  void continued(std::string_view text) { labelled("", text); }
  // A long number over as many lines as it needs, shortened unless all digits are asked for.
  void number(std::string_view label, std::string_view digits) {
    bool first = true;
    for (const std::string& piece : digit_lines(digits, all_digits_)) {
      labelled(first ? label : "", piece);
      first = false;
    }
  }
  // Lines under the label column (alignment, notes).
  void indented(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) lines_.push_back("  " + line);
  }
  void plain(std::string_view text) { lines_.emplace_back(text); }

  std::string text() const {
    std::string out;
    for (const std::string& line : lines_) out += line + "\n";
    return out;
  }

 private:
  static constexpr std::size_t kLabelColumn = 13;
  bool all_digits_;
  std::vector<std::string> lines_;
};

}  // namespace fpsum::explain
