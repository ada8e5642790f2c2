#include "textio/free_form_scanner.hpp"

#include <cstddef>
#include <string_view>

#include "runtime/message_catalogue.hpp"

namespace fpsum::textio {
namespace {

// Quoted text longer than this is a syntax error rather than a conversion error.
constexpr std::size_t kMaxQuotedLength = 2048;

constexpr bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
constexpr bool is_logical_letter(char c) { return c == 'T' || c == 't' || c == 'F' || c == 'f'; }
constexpr bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_sign(char c) { return c == '+' || c == '-'; }

bool is_prefix_ignoring_case(std::string_view text, std::string_view upper_word) {
  if (text.empty() || text.size() > upper_word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
    if (c != upper_word[i]) return false;
  }
  return true;
}

// Length of a valid second part of a pair at the start of `text`, or 0 when
// it is malformed: [sign] (digits [. digits] [letter digits] | a leading
// part of INFINITY or NAN).
std::size_t second_part_length(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && is_sign(text[i])) ++i;
  if (i < text.size() && is_letter(text[i])) {
    const std::size_t start = i;
    while (i < text.size() && is_letter(text[i])) ++i;
    const std::string_view word = text.substr(start, i - start);
    if (!is_prefix_ignoring_case(word, "INFINITY") && !is_prefix_ignoring_case(word, "NAN")) return 0;
  } else {
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
      if (is_digit(text[i])) {
        digits = true;
      } else if (text[i] == '.' && !point) {
        point = true;
      } else {
        break;
      }
    }
    if (!digits) return 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd' ||
                            text[i] == 'Q' || text[i] == 'q')) {
      for (++i; i < text.size() && is_digit(text[i]); ++i) {
      }
    }
  }
  const bool ends = i == text.size() || is_blank(text[i]) || text[i] == ')';
  return ends ? i : 0;
}

class ItemScanner {
 public:
  ItemScanner(LineSource& input, int kept_digits) : input_(input), kept_digits_(kept_digits) {}

  ScannedItem scan() {
    if (!next_line() || !skip_blanks_and_line_ends()) return failure_;
    return scan_value(false);
  }

 private:
  static ScannedItem unchanged() { return {ScannedItem::Kind::Unchanged, {}, 0, 0}; }
  static ScannedItem fail(int message) { return {ScannedItem::Kind::Failed, {}, message, 0}; }
  static ScannedItem from_status(TokenStatus status) {
    return fail(status == TokenStatus::SyntaxError ? runtime::msg::kSyntaxError
                                                   : runtime::msg::kConversionError);
  }

  bool next_line() {
    const LineResult result = input_.read_line(CarriageReturns::DropAll);
    switch (result.status) {
      case LineStatus::Ok:
        line_ = result.text;
        position_ = 0;
        return true;
      case LineStatus::EndOfInput: failure_ = fail(runtime::msg::kEndOfFile); break;
      case LineStatus::ReadError: failure_ = fail(runtime::msg::kReadError); break;
      case LineStatus::NoMemory: failure_ = fail(runtime::msg::kNoBufferMemory); break;
    }
    failure_.os_error = result.os_error;
    return false;
  }

  // Passes over blanks, tabs, carriage returns and whole lines; false (with
  // failure_ set) when the input ends first.
  bool skip_blanks_and_line_ends() {
    for (;;) {
      while (position_ < line_.size() && is_blank(line_[position_])) ++position_;
      if (position_ < line_.size()) return true;
      if (!next_line()) return false;
    }
  }

  std::string_view rest() const { return line_.substr(position_); }

  // Classifies the value by its first character (after a repeat count too).
  ScannedItem scan_value(bool after_repeat) {
    const char c = line_[position_];
    switch (c) {
      case ',':
      case '/': return unchanged();
      case '"':
      case '\'': return scan_quoted(c);
      case '(': return scan_pair();
      case ')': return fail(runtime::msg::kSyntaxError);
      default: break;
    }
    const bool dotted_logical = c == '.' && position_ + 1 < line_.size() && is_logical_letter(line_[position_ + 1]);
    if (is_logical_letter(c) || dotted_logical) return fail(runtime::msg::kConversionError);
    return scan_token(after_repeat);
  }

  ScannedItem scan_token(bool after_repeat) {
    const TokenExtent extent = find_token(rest());
    const std::string_view token = rest().substr(0, extent.length);
    position_ += extent.length;
    if (extent.repeat_count) return scan_repeat(token, after_repeat);
    ScannedItem item{ScannedItem::Kind::Value, {}, 0, 0};
    const TokenStatus status = starts_word(token) ? parse_word(token, item.value)
                                                  : parse_number(token, kept_digits_, item.value.number);
    return status == TokenStatus::Ok ? item : from_status(status);
  }

  // `count` is the token before "*". One statement uses one repetition at most.
  ScannedItem scan_repeat(std::string_view count, bool after_repeat) {
    if (after_repeat) return fail(runtime::msg::kSyntaxError);
    std::uint32_t repeats = 0;
    const TokenStatus status = parse_repeat_count(count, repeats);
    if (status != TokenStatus::Ok) return from_status(status);
    ++position_;  // the "*"
    if (position_ == line_.size()) return unchanged();
    const char next = line_[position_];
    if (next == ' ' || next == '\t' || next == ',') return unchanged();
    return scan_value(true);
  }

  // Quoted text is never a real value; only its length decides the error.
  ScannedItem scan_quoted(char quote) {
    std::size_t length = 0;
    ++position_;
    for (;;) {
      if (position_ == line_.size()) {
        if (!next_line()) return failure_;
        continue;
      }
      if (line_[position_] == quote) {
        const bool doubled = position_ + 1 < line_.size() && line_[position_ + 1] == quote;
        if (!doubled) break;
        ++position_;
      }
      ++position_;
      if (++length > kMaxQuotedLength) return fail(runtime::msg::kSyntaxError);
    }
    return fail(runtime::msg::kConversionError);
  }

  // "(" first "," second ")": the first number is the value, the second
  // part is checked and dropped.
  ScannedItem scan_pair() {
    ++position_;
    if (!skip_blanks_and_line_ends()) return failure_;
    const TokenExtent extent = find_token(rest());
    if (extent.length == 0 || extent.repeat_count) return fail(runtime::msg::kSyntaxError);
    ScannedItem first = scan_token(true);
    if (first.kind == ScannedItem::Kind::Failed) return first;
    if (!expect(',') || !skip_blanks_and_line_ends()) return failure_;
    const std::size_t second = second_part_length(rest());
    if (second == 0) return fail(runtime::msg::kSyntaxError);
    position_ += second;
    if (!expect(')')) return failure_;
    return first;
  }

  // Skips to the next non-blank character, which must be `wanted`, and passes it.
  bool expect(char wanted) {
    if (!skip_blanks_and_line_ends()) return false;
    if (line_[position_] != wanted) {
      failure_ = fail(runtime::msg::kSyntaxError);
      return false;
    }
    ++position_;
    return true;
  }

  LineSource& input_;
  int kept_digits_;
  std::string_view line_;
  std::size_t position_ = 0;
  ScannedItem failure_;
};

}  // namespace

ScannedItem scan_free_form_item(LineSource& input, int kept_digits) {
  return ItemScanner(input, kept_digits).scan();
}

}  // namespace fpsum::textio
