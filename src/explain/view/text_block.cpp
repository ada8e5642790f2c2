// SPDX-License-Identifier: MIT
// The layout of an explanation's text: headings, a label column, long
// numbers over several lines, and the glossary's lines.
#include "explain/view/text_block.hpp"

#include "explain/view/digit_lines.hpp"

#include <algorithm>

#include "explain/view/text_width.hpp"

namespace fpsum::explain {

void TextBlock::heading(std::string_view text) {
  tell_terms();
  written_.push_back(Section{std::string(text), {}});
}

void TextBlock::line_(std::string line) { written_.back().lines.push_back(Line{std::move(line), "", false}); }

void TextBlock::labelled(std::string_view label, std::string_view text) {
  written_.back().lines.push_back(Line{std::string(text), std::string(label), true});
}

// Expansions of up to four lines are shown whole; a shortened one keeps its
// mark of the digit count on its first line, beside the words before it.
void TextBlock::number(std::string_view label, const NumberText& number) {
  const std::size_t head = 40 - std::min<std::size_t>(text_width(number.prefix), 20);
  const std::string shown = number.prefix + shortened_number(number.digits, all_digits_, 4 * kDigitsPerLine, head,
                                                             DigitMark::Translated);
  std::vector<std::string> pieces = cut_lines(shown, kDigitsPerLine);
  if (!number.note.empty()) {
    if (text_width(pieces.back()) + 1 + text_width(number.note) <= kDigitsPerLine) {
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

// The label column fits the widest label of the whole block and a blank.
const std::vector<TextSection>& TextBlock::sections() {
  tell_terms();
  std::size_t column = kLabelColumn;
  for (const Section& section : written_) {
    for (const Line& line : section.lines) {
      if (line.labelled) column = std::max(column, 2 + text_width(line.label) + 1);
    }
  }
  sections_.clear();
  for (const Section& section : written_) {
    TextSection& laid_out = sections_.emplace_back(TextSection{section.heading, {}});
    for (const Line& line : section.lines) {
      laid_out.lines.push_back(line.labelled ? padded("  " + line.label, column) + line.text : line.text);
    }
  }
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
