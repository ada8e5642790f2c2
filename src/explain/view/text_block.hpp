// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "explain/view/glossary.hpp"

namespace fpsum::explain {

// A long number with the words around it: "2^-1075 = " before its digits,
// "(last bit 1)" after them. Only the digits are ever shortened.
struct NumberText {
  std::string prefix;
  std::string digits;
  std::string note;
};

// One section of an explanation: its heading ("" for the lines before the
// first heading) and its lines.
struct TextSection {
  std::string heading;
  std::vector<std::string> lines;
};

// Sections of an explanation, each a heading and lines with a label column:
//   x = 0.1
//     exact      0.1000000000000000055511151231257827021181583404541015625
// The column is as wide as the widest label needs (in characters, for the
// labels of every language), at least 11. A word of the glossary used in a
// section is told in one line at the end of the section where it is first
// used, unless the block is terse.
class TextBlock {
 public:
  TextBlock(bool all_digits, bool terse) : all_digits_(all_digits), terse_(terse) {}

  void heading(std::string_view text);
  // `label` in the label column, then `text`.
  void labelled(std::string_view label, std::string_view text);
  // A long number over as many lines as it needs, shortened unless all digits are asked for.
  void number(std::string_view label, const NumberText& number);
  void number(std::string_view label, std::string_view digits) { number(label, NumberText{"", std::string(digits), ""}); }
  // A line in the text column under the previous one.
  void continued(std::string_view text) { labelled("", text); }
  // Lines under the label column (alignment, notes, the verdict's sentences).
  void indented(std::string_view line) { line_("  " + std::string(line)); }
  void plain(std::string_view text) { line_(std::string(text)); }
  // Marks a word of the glossary as used here.
  void uses(Term term);

  // The text, each line ended by a line feed.
  std::string text();
  // The sections, and the words of the glossary in the order of their first use.
  const std::vector<TextSection>& sections();
  const std::vector<Term>& terms_used() const { return used_; }

 private:
  static constexpr std::size_t kLabelColumn = 13;
  static constexpr std::size_t kDigitsPerLine = 64;
  // A line as written: plain text, or a label and the text of its column.
  struct Line {
    std::string text;
    std::string label;
    bool labelled = false;
  };
  struct Section {
    std::string heading;
    std::vector<Line> lines;
  };
  void line_(std::string line);
  void tell_terms();

  bool all_digits_;
  bool terse_;
  std::vector<Section> written_{1};
  std::vector<TextSection> sections_;
  std::array<bool, kTermCount> told_{};
  std::vector<Term> pending_;
  std::vector<Term> used_;
};

}  // namespace fpsum::explain
