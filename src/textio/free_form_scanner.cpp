// SPDX-License-Identifier: MIT
#include "textio/free_form_scanner.hpp"

#include <cstddef>
#include <string_view>

#include "runtime/message_catalogue.hpp"

namespace fpsum::textio {
namespace {

// Quoted text longer than this is a syntax error rather than a conversion error.
constexpr std::size_t kMaxQuotedLength = 2048;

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

// Length of a leading part of INFINITY or NAN (any case) at the start of
// `text`, or 0.
std::size_t word_part_length(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_letter(text[i])) ++i;
  const std::string_view word = text.substr(0, i);
  return is_prefix_ignoring_case(word, "INFINITY") || is_prefix_ignoring_case(word, "NAN") ? i : 0;
}

// Length of digits with at most one point, then an optional exponent letter
// and digits, at the start of `text`; 0 when there is no digit.
std::size_t numeric_part_length(std::string_view text) {
  std::size_t i = 0;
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
  constexpr std::string_view kLetters = "EeDdQq";
  if (i < text.size() && kLetters.find(text[i]) != std::string_view::npos) {
    for (++i; i < text.size() && is_digit(text[i]); ++i) {
    }
  }
  return i;
}

// Length of a valid second part of a pair at the start of `text`, or 0 when
// it is malformed: an optional sign, then a numeric or a word part, then a
// blank or ")".
std::size_t second_part_length(std::string_view text) {
  const std::size_t sign = !text.empty() && is_sign(text[0]) ? 1 : 0;
  const std::string_view rest = text.substr(sign);
  const std::size_t body = !rest.empty() && is_letter(rest[0]) ? word_part_length(rest) : numeric_part_length(rest);
  if (body == 0) return 0;
  const std::size_t i = sign + body;
  const bool ends = i == text.size() || is_value_blank(text[i]) || text[i] == ')';
  return ends ? i : 0;
}

// One scan: the current line is [cursor_, end_). Steps return the kind of
// outcome; a failure leaves its message (and system error) in members.
class ItemScanner {
 public:
  using Kind = ScanStatus;

  ItemScanner(console::LineSource& input, int kept_digits, TokenValue& value, ScanFailure& failure)
      : input_(input), kept_digits_(kept_digits), value_(value), failure_(failure) {}

  // Scans from the statement's first line, already read.
  ScanStatus scan(const console::LineResult& first_line) {
    if (!take_line(first_line) || !skip_blanks_and_line_ends()) return Kind::Failed;
    return scan_value(false);
  }

 private:
  Kind fail(int message) {
    failure_.message = message;
    return Kind::Failed;
  }
  Kind fail(TokenStatus status) {
    return fail(status == TokenStatus::SyntaxError ? runtime::msg::kSyntaxError : runtime::msg::kConversionError);
  }

  bool next_line() { return take_line(input_.read_line(console::CarriageReturns::DropAll)); }

  bool take_line(const console::LineResult& result) {
    if (result.status != console::LineStatus::Ok) {
      fail(console::line_failure_message(result.status));
      failure_.os_error = result.os_error;
      return false;
    }
    cursor_ = result.text.data();
    end_ = cursor_ + result.text.size();
    return true;
  }

  // Passes over blanks, tabs, carriage returns and whole lines; false (a
  // failure) when the input ends first.
  bool skip_blanks_and_line_ends() {
    for (;;) {
      while (cursor_ != end_ && is_value_blank(*cursor_)) ++cursor_;
      if (cursor_ != end_) return true;
      if (!next_line()) return false;
    }
  }

  std::string_view rest() const { return {cursor_, static_cast<std::size_t>(end_ - cursor_)}; }

  // Classifies the value by its first character (after a repeat count too).
  Kind scan_value(bool after_repeat) {
    const char c = *cursor_;
    switch (c) {
      case ',':
      case '/': return Kind::Unchanged;
      case '"':
      case '\'': return scan_quoted(c);
      case '(': return scan_pair();
      case ')': return fail(runtime::msg::kSyntaxError);
      default: break;
    }
    const bool dotted_logical = c == '.' && cursor_ + 1 != end_ && is_logical_letter(cursor_[1]);
    if (is_logical_letter(c) || dotted_logical) return fail(runtime::msg::kConversionError);
    return scan_token(after_repeat);
  }

  Kind scan_token(bool after_repeat) { return starts_word(rest()) ? scan_general_token(after_repeat) : scan_number(after_repeat); }

  // A token that is not a word: the usual spelling in one pass, else the
  // full grammar.
  Kind scan_number(bool after_repeat) {
    value_.kind = TokenKind::Number;
    const std::size_t length = parse_plain_number(rest(), kept_digits_, value_.number);
    if (length == 0) return scan_general_token(after_repeat);
    cursor_ += length;
    return Kind::Value;
  }

  Kind scan_general_token(bool after_repeat) {
    const TokenExtent extent = find_token(rest());
    const std::string_view token(cursor_, extent.length);
    cursor_ += extent.length;
    if (extent.repeat_count) return scan_repeat(token, after_repeat);
    TokenStatus status;
    if (starts_word(token)) {
      status = parse_word(token, value_);
    } else {
      value_.kind = TokenKind::Number;
      status = parse_number(token, kept_digits_, value_.number);
    }
    return status == TokenStatus::Ok ? Kind::Value : fail(status);
  }

  // `count` is the token before "*". One statement uses one repetition at most.
  Kind scan_repeat(std::string_view count, bool after_repeat) {
    if (after_repeat) return fail(runtime::msg::kSyntaxError);
    std::uint32_t repeats = 0;
    const TokenStatus status = parse_repeat_count(count, repeats);
    if (status != TokenStatus::Ok) return fail(status);
    ++cursor_;  // the "*"
    if (cursor_ == end_ || *cursor_ == ' ' || *cursor_ == '\t' || *cursor_ == ',') return Kind::Unchanged;
    return scan_value(true);
  }

  // Quoted text is never a real value; only its length decides the error.
  Kind scan_quoted(char quote) {
    std::size_t length = 0;
    ++cursor_;
    for (;;) {
      if (cursor_ == end_) {
        if (!next_line()) return Kind::Failed;
        continue;
      }
      if (*cursor_ == quote) {
        const bool doubled = cursor_ + 1 != end_ && cursor_[1] == quote;
        if (!doubled) break;
        ++cursor_;
      }
      ++cursor_;
      if (++length > kMaxQuotedLength) return fail(runtime::msg::kSyntaxError);
    }
    return fail(runtime::msg::kConversionError);
  }

  // "(" first "," second ")": the first number is the value, the second
  // part is checked and dropped.
  Kind scan_pair() {
    ++cursor_;
    if (!skip_blanks_and_line_ends()) return Kind::Failed;
    const TokenExtent extent = find_token(rest());
    if (extent.length == 0 || extent.repeat_count) return fail(runtime::msg::kSyntaxError);
    const Kind first = scan_token(true);
    if (first == Kind::Failed) return first;
    if (!expect(',') || !skip_blanks_and_line_ends()) return Kind::Failed;
    const std::size_t second = second_part_length(rest());
    if (second == 0) return fail(runtime::msg::kSyntaxError);
    cursor_ += second;
    return expect(')') ? first : Kind::Failed;
  }

  // Skips to the next non-blank character, which must be `wanted`, and passes it.
  bool expect(char wanted) {
    if (!skip_blanks_and_line_ends()) return false;
    if (*cursor_ != wanted) {
      fail(runtime::msg::kSyntaxError);
      return false;
    }
    ++cursor_;
    return true;
  }

  console::LineSource& input_;
  int kept_digits_;
  TokenValue& value_;
  const char* cursor_ = nullptr;
  const char* end_ = nullptr;
  ScanFailure& failure_;
};

}  // namespace

ScanStatus scan_free_form_item(console::LineSource& input, const console::LineResult& first_line, int kept_digits, TokenValue& value,
                               ScanFailure& failure) {
  return ItemScanner(input, kept_digits, value, failure).scan(first_line);
}

}  // namespace fpsum::textio
