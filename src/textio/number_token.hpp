// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decimal/decimal_number.hpp"

namespace fpsum::textio {

using decimal::DecimalNumber;

enum class TokenKind : unsigned char { Number, Infinity, NaN };

// What one value token stands for. Words carry their written sign: a NaN
// has its sign bit set unless "+" was written.
struct TokenValue {
  TokenKind kind = TokenKind::Number;
  bool negative = false;
  bool plus_written = false;
  DecimalNumber number;  // for TokenKind::Number
};

enum class TokenStatus : unsigned char {
  Ok,
  SyntaxError,      // a character or a sign/point/letter sequence no number may hold (59)
  ConversionError,  // a well-formed token whose value cannot be formed (64)
};

// The extent of the token at the start of `text`: up to a blank, tab,
// comma, slash or ")" (none of them included) or the end. A number token
// also ends at "*", which makes it a repeat count.
struct TokenExtent {
  std::size_t length;
  bool repeat_count;  // the token is followed by "*"
};
TokenExtent find_token(std::string_view text);

// True when the token at the start of `text` is a word (infinity or NaN
// spellings and anything else starting like them): its first character, or
// its second after a sign, is I, i, N or n.
inline bool starts_word(std::string_view text) {
  const auto word_letter = [](char c) { return c == 'I' || c == 'i' || c == 'N' || c == 'n'; };
  if (text.empty()) return false;
  if (word_letter(text[0])) return true;
  return (text[0] == '+' || text[0] == '-') && text.size() > 1 && word_letter(text[1]);
}

// Parses the usual spelling of a number, [sign] digits [. digits] [letter
// [sign] digits], at the start of `text`, when a blank, tab, comma, slash,
// ")" or the end follows it. Returns its length, or 0 for anything else, which
// then goes through the full grammar (find_token, parse_number). Where it
// succeeds it agrees with parse_number. `kept_digits` is one of the
// formats' counts (decimal::kKeptDigitsSingleDouble or kKeptDigitsQuad),
// more than DecimalNumber::kHeadDigits.
std::size_t parse_plain_number(std::string_view text, int kept_digits, DecimalNumber& number);


// A text longer than this seldom holds a short number alone (typed lines
// hold one number), so it goes straight to the general routine rather than
// through a first attempt that a long significand would waste.
inline constexpr std::size_t kShortText = 32;

// Blanks, tabs and carriage returns between values are skipped.
constexpr bool is_value_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Where the first value of a line may start: past its blanks, tabs and
// carriage returns (the size of the line when there is nothing else).
inline std::size_t usual_line_start(std::string_view line) {
  std::size_t start = 0;
  while (start != line.size() && is_value_blank(line[start])) ++start;
  return start;
}

// The usual line of a binary64 read: a line of at most kShortText bytes
// holding, after optional blanks, tabs and carriage returns, the usual
// short spelling (no sign, at most 19 significant digits) as
// parse_plain_number reads it, converted to binary64 in the same pass: the
// blanks, the digits and the character after the number are each looked
// at once. True when it stored the value; false when the line holds
// anything else or the quick conversions cannot decide the value (zero,
// subnormal, near overflow or a halfway point): the general way then reads
// the line. The rest of the line is not looked at.
bool read_usual_binary64(std::string_view line, double& value);

// Parses a number token (not a word) of `kept_digits` significant digits.
TokenStatus parse_number(std::string_view token, int kept_digits, DecimalNumber& number);

// The full grammar alone, character by character (parse_number tries the
// usual spelling first); the tests hold the two against each other.
TokenStatus parse_number_by_grammar(std::string_view token, int kept_digits, DecimalNumber& number);

// Parses a word: Inf, Infinity, NaN or NaN(tag), any case, optionally signed.
TokenStatus parse_word(std::string_view token, TokenValue& value);

// Parses the token before "*" as a repeat count: digits only, 1 to 2^31-1.
TokenStatus parse_repeat_count(std::string_view token, std::uint32_t& count);

}  // namespace fpsum::textio
