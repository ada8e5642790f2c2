// SPDX-License-Identifier: MIT
#include "textio/number_token.hpp"

#include <cstdint>
#include <cstring>
#include <limits>

#include "decimal/ascii_digits.hpp"
#include "decimal/short_to_binary64.hpp"

namespace fpsum::textio {
namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_sign(char c) { return c == '+' || c == '-'; }
constexpr bool is_exponent_letter(char c) {
  switch (c) {
    case 'E': case 'e': case 'D': case 'd': case 'Q': case 'q': return true;
    default: return false;
  }
}
constexpr bool ends_word(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; }
constexpr bool ends_token(char c) { return ends_word(c) || c == ')'; }
constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (lower(text[i]) != lower_word[i]) return false;
  }
  return true;
}

// A word runs to a blank, tab, comma or slash; ")" ends it too unless it
// closes a "(" of the word, so that NaN(tag) stays one token.
std::size_t word_length(std::string_view text) {
  bool in_tag = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (ends_word(c)) return i;
    if (c == '(') {
      in_tag = true;
    } else if (c == ')') {
      if (!in_tag) return i;
      in_tag = false;
    }
  }
  return text.size();
}

bool is_nan_tag(std::string_view text) {
  if (text.size() < 2 || text.front() != '(' || text.back() != ')') return false;
  for (const char c : text.substr(1, text.size() - 2)) {
    const char l = lower(c);
    if (!(is_digit(c) || (l >= 'a' && l <= 'z') || c == '_')) return false;
  }
  return true;
}

// Digits from `p` up to the first non-digit (or `end`).
const char* skip_digits(const char* p, const char* end) {
  while (end - p >= 8 && decimal::all_eight_digits(decimal::load_eight(p))) p += 8;
  while (p != end && is_digit(*p)) ++p;
  return p;
}

// Length of the run of digits at the start of `text`.
std::size_t digit_run(std::string_view text) {
  return static_cast<std::size_t>(skip_digits(text.data(), text.data() + text.size()) - text.data());
}

// Collects the significant digits of a significand into a DecimalNumber.
class DigitCollector {
 public:
  DigitCollector(int kept_digits, DecimalNumber& number) : kept_(kept_digits), number_(number) {}

  // Adds a run of digits, all before or all after the point. Short runs are
  // the rule, hence plain loops rather than library calls.
  void add(const char* run, std::size_t length, bool after_point) {
    std::size_t i = 0;
    if (number_.digit_count == 0) {
      while (i < length && run[i] == '0') ++i;
      if (after_point) scale_ -= static_cast<std::int64_t>(i);  // leading zeros only move the point
    }
    std::size_t taken = length - i;
    const auto room = static_cast<std::size_t>(kept_ - number_.digit_count);
    if (taken > room) taken = room;
    char* out = number_.digits.data() + number_.digit_count;
    std::size_t k = 0;
    for (; k + 8 <= taken; k += 8) std::memcpy(out + k, run + i + k, 8);
    for (; k < taken; ++k) out[k] = run[i + k];
    number_.digit_count += static_cast<int>(taken);
    if (after_point) scale_ -= static_cast<std::int64_t>(taken);
    i += taken;
    if (i == length) return;
    if (!after_point) scale_ += static_cast<std::int64_t>(length - i);  // place value still counts
    for (; i < length; ++i) {
      if (run[i] != '0') number_.truncated = true;
    }
  }
  // Completes the number (its head) and returns the power of ten the
  // placement of the digits adds to the exponent.
  std::int64_t finish() {
    number_.head = decimal::digits_value(number_.digits.data(), number_.digit_count < 19 ? number_.digit_count : 19);
    return scale_;
  }

 private:
  int kept_;
  DecimalNumber& number_;
  std::int64_t scale_ = 0;
};

// Exponent digits beyond this bound cannot change the outcome (certain
// overflow or zero), so the value saturates there instead of wrapping.
constexpr std::int64_t kExponentCap = 1'000'000'000;

// True when a digit in [p, end) is not zero: eight at a time, as the
// dropped digits of a long significand are many.
bool any_nonzero_digit(const char* p, const char* end) {
  constexpr std::uint64_t kEightZeros = 0x3030303030303030ull;
  for (; end - p >= 8; p += 8) {
    if (decimal::load_eight(p) != kEightZeros) return true;
  }
  for (; p != end; ++p) {
    if (*p != '0') return true;
  }
  return false;
}

// Copies `count` digits (at most DecimalNumber::kMaxKeptDigits) in whole
// blocks of 16, 8, 4 or 1 bytes, the last block overlapping the one before
// it: a library call would cost more than the copy.
void copy_digits(char* out, const char* from, std::ptrdiff_t count) {
  if (count >= 16) {
    for (std::ptrdiff_t k = 0; k + 16 < count; k += 16) std::memcpy(out + k, from + k, 16);
    std::memcpy(out + count - 16, from + count - 16, 16);
  } else if (count >= 8) {
    std::memcpy(out, from, 8);
    std::memcpy(out + count - 8, from + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(out, from, 4);
    std::memcpy(out + count - 4, from + count - 4, 4);
  } else if (count > 0) {  // 1 to 3: the first, middle and last
    out[0] = from[0];
    out[count / 2] = from[count / 2];
    out[count - 1] = from[count - 1];
  }
}

// A significand of more than DecimalNumber::kHeadDigits significant digits,
// the first at `first` of the integer run [first, integer_end) when that
// holds one, else at `fraction_first` of the fraction run
// [fraction_first, fraction_end), whose leading zeros before it start at
// `fraction`. Keeps the first `kept_digits` of them and their head, marks a
// non-zero dropped one, and returns the power of ten their placement adds
// to the exponent: every dropped integer digit raises it, every fraction
// digit up to the last kept one lowers it. What DigitCollector makes of the
// same runs, in one step per run.
std::int64_t collect_long_significand(const char* first, const char* integer_end, const char* fraction,
                                      const char* fraction_first, const char* fraction_end, int kept_digits,
                                      DecimalNumber& number) {
  std::ptrdiff_t integer_taken = integer_end - first;
  std::ptrdiff_t fraction_taken = fraction_end - fraction_first;
  bool truncated = false;
  std::int64_t scale = 0;
  if (integer_taken + fraction_taken > kept_digits) {  // digits are dropped
    const std::ptrdiff_t integer_count = integer_taken;
    if (integer_taken > kept_digits) integer_taken = kept_digits;
    const std::ptrdiff_t room = kept_digits - integer_taken;
    if (fraction_taken > room) fraction_taken = room;
    truncated = any_nonzero_digit(first + integer_taken, integer_end) ||
                any_nonzero_digit(fraction_first + fraction_taken, fraction_end);
    scale = integer_count - integer_taken;
  }
  char* const out = number.digits.data();
  copy_digits(out, first, integer_taken);
  copy_digits(out + integer_taken, fraction_first, fraction_taken);
  number.digit_count = static_cast<int>(integer_taken + fraction_taken);
  number.head = decimal::digits_value(out, DecimalNumber::kHeadDigits);  // kept_digits > 19
  number.truncated = truncated;
  return scale - (fraction_first - fraction) - fraction_taken;
}

// Reads an optional exponent, [letter [sign] digits], at `p`. Returns the
// first character after it, or nullptr when a sign has no digit after it.
[[gnu::always_inline]] inline const char* read_exponent(const char* p, const char* end, std::int64_t& exponent) {
  exponent = 0;
  if (p == end || !is_exponent_letter(*p)) return p;
  ++p;
  bool negative = false;
  if (p != end && is_sign(*p)) {
    negative = *p++ == '-';
    if (p == end || !is_digit(*p)) return nullptr;
  }
  // Four digits (the widest exponent of any format) cannot reach the cap:
  // they are read unrolled, a longer run in the capped loop.
  std::int64_t value = 0;
  for (int taken = 0; taken < 4; ++taken, ++p) {
    const unsigned digit = p == end ? 10u : static_cast<unsigned>(static_cast<unsigned char>(*p)) - unsigned{'0'};
    if (digit > 9) {
      exponent = negative ? -value : value;
      return p;
    }
    value = value * 10 + digit;
  }
  for (; p != end && is_digit(*p); ++p) {
    if (value < kExponentCap) value = value * 10 + (*p - '0');
  }
  exponent = negative ? -value : value;
  return p;
}

// The usual spelling with any significand: its parts are found first, then
// its significant digits counted and valued (up to 19) or collected. Out of
// line, so that the short routine that falls back to it keeps a lean frame.
[[gnu::noinline]] std::size_t parse_any_plain_number(std::string_view text, int kept_digits, DecimalNumber& number) {
  const char* p = text.data();
  const char* const end = p + text.size();
  number.negative = p != end && *p == '-';
  if (p != end && is_sign(*p)) ++p;
  const char* const integer = p;
  const char* const integer_end = p = skip_digits(p, end);
  const char* fraction = p;
  if (p != end && *p == '.') fraction = ++p;
  const char* const fraction_end = p = skip_digits(p, end);
  if (integer == integer_end && fraction == fraction_end) return 0;
  std::int64_t exponent;
  p = read_exponent(p, end, exponent);
  if (p == nullptr || (p != end && !ends_token(*p))) return 0;
  const char* first = integer;  // the first significant digit
  while (first != integer_end && *first == '0') ++first;
  const char* fraction_first = fraction;
  if (first == integer_end) {
    while (fraction_first != fraction_end && *fraction_first == '0') ++fraction_first;
  }
  const std::ptrdiff_t integer_count = integer_end - first;
  const std::ptrdiff_t fraction_count = fraction_end - fraction_first;
  if (integer_count + fraction_count <= DecimalNumber::kHeadDigits) {
    number.digit_count = static_cast<int>(integer_count + fraction_count);
    number.head = decimal::digits_value(fraction_first, static_cast<int>(fraction_count),
                               decimal::digits_value(first, static_cast<int>(integer_count)));
    number.truncated = false;
    number.exponent = exponent - (fraction_end - fraction);  // every fraction digit moves the point
  } else {
    number.exponent = exponent + collect_long_significand(first, integer_end, fraction, fraction_first, fraction_end,
                                                          kept_digits, number);
  }
  return static_cast<std::size_t>(p - text.data());
}

// A run of digits read so far: where it stopped and its value (which wraps
// harmlessly beyond 19 digits).
struct DigitRun {
  const char* end;
  std::uint64_t value;
};

// Digits from `p` on, appended to `value`: sixteen by one test (the
// fraction of a 17-digit E field), else eight by one, then one at a time.
// A second block of eight never follows the first: sixteen digits in a row
// are the sixteen-digit case.
[[gnu::always_inline]] inline DigitRun read_short_digits(const char* p, const char* end, std::uint64_t value) {
  if (end - p >= 16 && decimal::all_sixteen_digits(decimal::load_eight(p), decimal::load_eight(p + 8))) {
    value = value * 100000000 + decimal::eight_digits_value(decimal::load_eight(p));
    value = value * 100000000 + decimal::eight_digits_value(decimal::load_eight(p + 8));
    p += 16;
  } else if (end - p >= 8 && decimal::all_eight_digits(decimal::load_eight(p))) {
    value = value * 100000000 + decimal::eight_digits_value(decimal::load_eight(p));
    p += 8;
  }
  for (; p != end; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit > 9) break;
    value = value * 10 + digit;
  }
  return {p, value};
}


// What the one-pass reading of the usual short spelling found.
enum class ShortSpelling : unsigned char {
  Number,     // a number not zero, in the ShortPlain
  NotNumber,  // the usual spelling does not hold here: no number at all
  Other,      // something else (a sign, other leading zeros or point, more digits): the general routine decides
};

// The usual short spelling's number, W * 10^exponent with W of
// `digit_count` digits, and where it ends in the text.
struct ShortPlain {
  std::uint64_t head;
  std::int64_t exponent;
  int digit_count;
  const char* end;
};

// The usual number, digits with an optional point (or 0. and a fraction
// with a significant digit) and at most 19 significant digits, read in one
// pass from [p, end), a text of at most kShortText bytes.
[[gnu::always_inline]] inline ShortSpelling short_plain_number(const char* p, const char* const end, ShortPlain& out) {
  if (p == end || *p < '0' || *p > '9') return ShortSpelling::Other;
  DigitRun run;
  std::ptrdiff_t digits;
  std::ptrdiff_t fraction_length = 0;
  if (*p != '0') {
    const char* fraction = nullptr;
    if (end - p >= 2 && p[1] == '.') {  // one digit before the point, as every E field writes it
      run = {p + 2, static_cast<std::uint64_t>(*p - '0')};
      fraction = run.end;
      digits = 1;
    } else {
      const char* const integer = p;
      run = read_short_digits(p, end, 0);
      digits = run.end - integer;
      if (run.end != end && *run.end == '.') fraction = ++run.end;
    }
    p = run.end;
    if (fraction != nullptr) {
      run = read_short_digits(p, end, run.value);
      p = run.end;
      fraction_length = p - fraction;
      digits += fraction_length;
    }
  } else {  // "0." and a fraction whose leading zeros are not significant
    if (end - p < 2 || p[1] != '.') return ShortSpelling::Other;
    const char* const fraction = p += 2;
    while (p != end && *p == '0') ++p;
    const char* const first = p;
    run = read_short_digits(p, end, 0);
    p = run.end;
    digits = p - first;
    if (digits == 0) return ShortSpelling::Other;  // zero: the general routine
    fraction_length = p - fraction;
  }
  if (digits > DecimalNumber::kHeadDigits) return ShortSpelling::Other;
  std::int64_t exponent;
  p = read_exponent(p, end, exponent);
  if (p == nullptr || (p != end && !ends_token(*p))) return ShortSpelling::NotNumber;
  out = {run.value, exponent - fraction_length, static_cast<int>(digits), p};  // every fraction digit moves the point
  return ShortSpelling::Number;
}

void store_short(const ShortPlain& plain, DecimalNumber& number) {
  number.negative = false;
  number.digit_count = plain.digit_count;
  number.head = plain.head;
  number.truncated = false;
  number.exponent = plain.exponent;
}

}  // namespace

// The usual short spelling here, anything else by the general routine.
std::size_t parse_plain_number(std::string_view text, int kept_digits, DecimalNumber& number) {
  ShortPlain plain;
  if (text.size() <= kShortText) {
    switch (short_plain_number(text.data(), text.data() + text.size(), plain)) {
      case ShortSpelling::Number:
        store_short(plain, number);
        return static_cast<std::size_t>(plain.end - text.data());
      case ShortSpelling::NotNumber:
        return 0;
      case ShortSpelling::Other:
        break;
    }
  }
  return parse_any_plain_number(text, kept_digits, number);
}

bool read_usual_binary64(std::string_view line, double& value) {
  if (line.size() > kShortText) return false;
  const char* p = line.data();
  const char* const end = p + line.size();
  // The blanks are passed by the loop that looks for the first digit.
  for (;; ++p) {
    if (p == end) return false;
    if (static_cast<unsigned char>(*p) - unsigned{'0'} <= 9) break;
    if (!is_value_blank(*p)) return false;
  }
  ShortPlain plain;
  return short_plain_number(p, end, plain) == ShortSpelling::Number &&
         decimal::short_to_binary64(plain.head, plain.exponent, false, value);
}

TokenExtent find_token(std::string_view text) {
  if (starts_word(text)) return {word_length(text), false};
  for (std::size_t i = digit_run(text); i < text.size(); ++i) {
    if (text[i] == '*') return {i, true};
    if (ends_token(text[i])) return {i, false};
  }
  return {text.size(), false};
}

// Syntax (59) is judged over the whole token before conversion (64): the
// first kind of error wins wherever it stands.
//
// Form: [sign] significand [exponent], where the significand is digits with
// at most one point, and the exponent is a letter with an optional sign and
// digits, or a sign and digits without a letter.
TokenStatus parse_number_by_grammar(std::string_view token, int kept_digits, DecimalNumber& number) {
  enum class Part : unsigned char { Significand, LetterExponent, SignExponent };
  number.exponent = 0;
  number.digit_count = 0;
  number.negative = false;
  number.truncated = false;
  DigitCollector collector(kept_digits, number);
  Part part = Part::Significand;
  bool syntax_error = false, conversion_error = false;
  bool any_digit = false, digit_since_sign = true, previous_was_sign = false;
  bool seen_point = false, seen_letter = false;
  bool exponent_sign_seen = false, exponent_digit_seen = false, exponent_negative = false;
  std::int64_t exponent = 0;

  for (std::size_t i = 0; i < token.size() && !syntax_error; ++i) {
    const char c = token[i];
    const bool sign = is_sign(c);
    if (is_digit(c)) {
      any_digit = digit_since_sign = true;
      if (part == Part::Significand) {
        const std::size_t run = digit_run(token.substr(i));
        collector.add(token.data() + i, run, seen_point);
        i += run - 1;
      } else {
        exponent_digit_seen = true;
        if (exponent < kExponentCap) exponent = exponent * 10 + (c - '0');
      }
    } else if (sign) {
      if (previous_was_sign) syntax_error = true;
      digit_since_sign = false;
      if (i == 0) {
        number.negative = c == '-';
      } else if (part == Part::Significand) {
        part = Part::SignExponent;
        exponent_negative = c == '-';
      } else if (part == Part::LetterExponent && !exponent_sign_seen && !exponent_digit_seen) {
        exponent_sign_seen = true;
        exponent_negative = c == '-';
      } else {
        conversion_error = true;  // a sign after the exponent's digits
      }
    } else if (c == '.') {
      if (seen_point) syntax_error = true;
      seen_point = true;
      if (part != Part::Significand) conversion_error = true;
    } else if (is_exponent_letter(c)) {
      if (!any_digit || previous_was_sign || seen_letter) syntax_error = true;
      seen_letter = true;
      if (part == Part::SignExponent) conversion_error = true;  // 1+5e3
      part = Part::LetterExponent;
    } else {
      syntax_error = true;
    }
    previous_was_sign = sign;
  }
  if (syntax_error || !any_digit || !digit_since_sign) return TokenStatus::SyntaxError;
  if (conversion_error) return TokenStatus::ConversionError;
  number.exponent = (exponent_negative ? -exponent : exponent) + collector.finish();
  return TokenStatus::Ok;
}

TokenStatus parse_number(std::string_view token, int kept_digits, DecimalNumber& number) {
  if (!token.empty() && parse_plain_number(token, kept_digits, number) == token.size()) return TokenStatus::Ok;
  return parse_number_by_grammar(token, kept_digits, number);
}

TokenStatus parse_word(std::string_view token, TokenValue& value) {
  value.negative = value.plus_written = false;
  if (!token.empty() && is_sign(token[0])) {
    value.negative = token[0] == '-';
    value.plus_written = token[0] == '+';
    token.remove_prefix(1);
  }
  if (equals_ignoring_case(token, "inf") || equals_ignoring_case(token, "infinity")) {
    value.kind = TokenKind::Infinity;
    return TokenStatus::Ok;
  }
  if (token.size() >= 3 && equals_ignoring_case(token.substr(0, 3), "nan") &&
      (token.size() == 3 || is_nan_tag(token.substr(3)))) {
    value.kind = TokenKind::NaN;
    return TokenStatus::Ok;
  }
  return TokenStatus::ConversionError;
}

TokenStatus parse_repeat_count(std::string_view token, std::uint32_t& count) {
  DecimalNumber ignored;
  const TokenStatus syntax = parse_number(token, decimal::kKeptDigitsSingleDouble, ignored);
  if (syntax != TokenStatus::Ok) return syntax;
  std::uint64_t value = 0;
  for (const char c : token) {
    if (!is_digit(c)) return TokenStatus::ConversionError;  // sign, point or letter
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      return TokenStatus::ConversionError;
    }
  }
  if (value == 0) return TokenStatus::ConversionError;  // nothing to repeat
  count = static_cast<std::uint32_t>(value);
  return TokenStatus::Ok;
}

}  // namespace fpsum::textio
