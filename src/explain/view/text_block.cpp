// SPDX-License-Identifier: MIT
// The layout of an explanation's text: headings, a label column, long
// numbers over several lines, and the glossary's lines.
#include "explain/view/text_block.hpp"

#include "explain/view/digit_lines.hpp"

#include <algorithm>

namespace fpsum::explain {

void TextBlock::heading(std::string_view text) {
  tell_terms();
  sections_.push_back(TextSection{std::string(text), {}});
}

void TextBlock::line_(std::string line) { sections_.back().lines.push_back(std::move(line)); }

void TextBlock::labelled(std::string_view label, std::string_view text) {
  std::string line = "  " + std::string(label);
  if (line.size() < kLabelColumn) line.append(kLabelColumn - line.size(), ' ');
  line_(line + std::string(text));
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
  if (told_[index]) return;
  told_[index] = true;
  used_.push_back(term);
  if (!terse_) pending_.push_back(term);
}

void TextBlock::tell_terms() {
  for (const Term term : pending_) line_("  * " + std::string(term_line(term)));
  pending_.clear();
}

const std::vector<TextSection>& TextBlock::sections() {
  tell_terms();
  return sections_;
}

// Sections are set apart by an empty line.
std::string TextBlock::text() {
  std::string out;
  for (const TextSection& section : sections()) {
    if (!section.heading.empty()) {
      if (!out.empty()) out += '\n';
      out += section.heading + '\n';
    }
    for (const std::string& line : section.lines) out += line + '\n';
  }
  return out;
}

}  // namespace fpsum::explain
