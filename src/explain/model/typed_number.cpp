// SPDX-License-Identifier: MIT
// The extent of the first value of a typed number, found with the token
// rules of the dialogue's scanner: a token ends at a blank, a comma, a slash
// or a closing parenthesis; a pair runs to its closing parenthesis.
#include "explain/model/typed_number.hpp"

#include "explain/lang/translate.hpp"
#include "explain/model/shown_text.hpp"
#include "textio/number_token.hpp"

namespace fpsum::explain {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_blanks(std::string_view text, std::size_t at) {
  while (at < text.size() && is_blank(text[at])) ++at;
  return at;
}

// The end of the value that starts at `start`.
std::size_t value_end(std::string_view text, std::size_t start) {
  const std::string_view from = text.substr(start);
  if (from.empty()) return start;
  if (from.front() == '(') {
    const std::size_t close = from.find(')');
    return close == std::string_view::npos ? text.size() : start + close + 1;
  }
  if (from.front() == '"' || from.front() == '\'') return text.size();  // quoted text: never a number
  const textio::TokenExtent token = textio::find_token(from);
  if (!token.repeat_count) return start + token.length;
  const std::size_t after_star = start + token.length + 1;  // "3*2.5": the count, "*", the value
  return after_star + textio::find_token(text.substr(after_star)).length;
}

// A lone comma or slash after the value only ends it, as in "1," or "1 /".
bool only_a_separator(std::string_view rest) {
  std::size_t at = skip_blanks(rest, 0);
  if (at < rest.size() && (rest[at] == ',' || rest[at] == '/')) at = skip_blanks(rest, at + 1);
  return at == rest.size();
}

TypedNumber::Rest classify_rest(std::string_view rest) {
  if (only_a_separator(rest)) return TypedNumber::Rest::None;
  if (rest.size() >= 2 && is_digit(rest[1])) {
    if (rest[0] == ',') return TypedNumber::Rest::DecimalComma;
    if (rest[0] == '/') return TypedNumber::Rest::SlashDigits;
  }
  return TypedNumber::Rest::Other;
}

}  // namespace

TypedNumber split_typed_number(std::string_view text) {
  const std::size_t start = skip_blanks(text, 0);
  const std::size_t end = value_end(text, start);
  TypedNumber typed;
  typed.value = text.substr(start, end - start);
  typed.rest = text.substr(end);
  typed.kind = classify_rest(typed.rest);
  return typed;
}

std::string cut_number_warning(std::string_view text, const TypedNumber& typed) {
  const char* pattern = nullptr;
  switch (typed.kind) {
    case TypedNumber::Rest::DecimalComma:
      pattern = tr("fpsum reads {} as {} and ignores {}: use a decimal point");
      break;
    case TypedNumber::Rest::SlashDigits:
      pattern = tr("fpsum reads {} as {} and ignores {}: a slash ends the number there");
      break;
    case TypedNumber::Rest::None:
    case TypedNumber::Rest::Other: return {};
  }
  return fill(pattern, quoted_text(text), typed.value, quoted_text(typed.rest));
}

}  // namespace fpsum::explain
