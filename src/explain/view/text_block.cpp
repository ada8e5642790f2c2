// SPDX-License-Identifier: MIT
// The layout of an explanation's text: headings, a label column, long
// numbers over several lines, and the glossary's lines.
#include "explain/view/text_block.hpp"

#include "explain/view/digit_lines.hpp"

#include <algorithm>

namespace fpsum::explain {

void TextBlock::heading(std::string_view text) {
  tell_terms();
  if (!lines_.empty()) lines_.emplace_back();
  lines_.emplace_back(text);
}

void TextBlock::labelled(std::string_view label, std::string_view text) {
  std::string line = "  " + std::string(label);
  if (line.size() < kLabelColumn) line.append(kLabelColumn - line.size(), ' ');
  lines_.push_back(line + std::string(text));
}

// Expansions of up to four lines are shown whole; a shortened one keeps its
// mark of the digit count on its first line, beside the words before it.
void TextBlock::number(std::string_view label, const NumberText& number) {
  const std::size_t head = 40 - std::min<std::size_t>(number.prefix.size(), 20);
  const std::string shown =
      number.prefix + shortened_number(number.digits, all_digits_, 4 * kDigitsPerLine, head);
  std::vector<std::string> pieces = cut_lines(shown, kDigitsPerLine);
  if (!number.note.empty()) {
    if (pieces.back().size() + 1 + number.note.size() <= kDigitsPerLine) {
      pieces.back() += " " + number.note;
    } else {
      pieces.push_back(number.note);
    }
  }
  bool first = true;
  for (const std::string& piece : pieces) {
    labelled(first ? label : "", piece);
    first = false;
  }
}

void TextBlock::uses(Term term) {
  const auto index = static_cast<std::size_t>(term);
  if (terse_ || told_[index]) return;
  told_[index] = true;
  pending_.push_back(term);
}

void TextBlock::tell_terms() {
  for (const Term term : pending_) lines_.push_back("  * " + std::string(term_line(term)));
  pending_.clear();
}

std::string TextBlock::text() {
  tell_terms();
  std::string out;
  for (const std::string& line : lines_) out += line + "\n";
  return out;
}

}  // namespace fpsum::explain
