// Lays out the number fields Ew.d, Gw.d and Gw.dEe. The converter supplies
// exactly rounded digits; this file only decides the form and places
// characters, always exactly spec.width of them.
#include "textio/edit_real.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "textio/binary_parts.hpp"
#include "textio/decimal_digits.hpp"

namespace fpsum::textio {
namespace {

// Widest exponent width accepted; decimal exponents never exceed 4 digits,
// so wider ones only add leading zeros.
constexpr int kMaxExponentDigits = 16;
// Trailing blanks of the fixed form of Gw.d (Gw.dEe keeps e + 2).
constexpr int kFixedBlanksWithoutExponentWidth = 4;

// The characters of a field before they are placed. Long enough for a sign,
// "0.", the zeros and digits of the longest accepted field and an exponent.
class FieldText {
 public:
  void put(char c) { text_[length_++] = c; }
  // A plain loop: the texts are short, shorter than a library call costs.
  void put(const char* chars, int count) {
    for (int i = 0; i < count; ++i) text_[length_ + i] = chars[i];
    length_ += count;
  }
  // Digits come from buffers with kDigitSlack spare bytes: copied in whole
  // blocks, which costs less than a call or a byte loop.
  void put_digits(const char* digits, int count) {
    for (int i = 0; i < count; i += kDigitSlack) {
      std::memcpy(&text_[length_ + i], digits + i, kDigitSlack);
    }
    length_ += count;
  }
  void put(std::string_view chars) { put(chars.data(), static_cast<int>(chars.size())); }
  void put_zeros(int count) {
    for (int i = 0; i < count; ++i) put('0');
  }
  // Writes `value` in exactly `width` digits with leading zeros; false when
  // it needs more.
  bool put_padded(int value, int width) {
    for (int i = width; i-- > 0; value /= 10) text_[length_ + i] = static_cast<char>('0' + value % 10);
    length_ += width;
    return value == 0;
  }
  void erase(int index) {
    std::memmove(&text_[index], &text_[index + 1], static_cast<std::size_t>(length_ - index - 1));
    --length_;
  }
  int length() const { return length_; }
  const char* data() const { return text_.data(); }

 private:
  std::array<char, 2 * kMaxSignificantDigits + kMaxExponentDigits + kDigitSlack + 8> text_;
  int length_ = 0;
};

bool fill_asterisks(const EditSpec& spec, char* field) {
  std::memset(field, '*', static_cast<std::size_t>(spec.width));
  return true;
}

// Blanks the field and puts `text` right-justified in its first `span`
// columns (text.length() <= span <= spec.width).
void place_right(const FieldText& text, int span, const EditSpec& spec, char* field) {
  std::memset(field, ' ', static_cast<std::size_t>(spec.width));
  std::memcpy(field + span - text.length(), text.data(), static_cast<std::size_t>(text.length()));
}

// Significant digits of the scientific form under scale factor k: with
// 0 < k < d + 2, k digits before the point and d - k + 1 after; with
// -d < k <= 0, "0.", -k zeros and d + k digits. 0 for other scale factors.
int scientific_digit_count(const EditSpec& spec) {
  const int k = spec.scale;
  const int d = spec.digits;
  if (k > 0) return k < d + 2 ? d + 1 : 0;
  return k > -d ? d + k : 0;
}

// The exponent part for the printed exponent `power`: "E+dd" up to 99, then
// "+ddd" and "+dddd" without the letter; with an exponent width e, "E+" and
// exactly e digits. False when the exponent needs more digits.
bool put_exponent(FieldText& text, int power, int exponent_digits) {
  const int magnitude = power < 0 ? -power : power;
  int width = exponent_digits;
  if (width == 0) {
    width = magnitude <= 99 ? 2 : magnitude <= 999 ? 3 : 4;
    if (width == 2) text.put('E');
  } else {
    text.put('E');
  }
  text.put(power < 0 ? '-' : '+');
  return text.put_padded(magnitude, width);
}

// The scientific form of |value| = D0.D1... * 10^exponent, given the
// digits scientific_digit_count(spec) asks for (all zeros for zero).
bool place_scientific(bool negative, const char* digits, int exponent, const EditSpec& spec,
                      char* field) {
  const int k = spec.scale;
  const int count = scientific_digit_count(spec);
  FieldText text;
  if (negative) text.put('-');
  const int optional_zero = text.length();
  if (k > 0) {
    text.put_digits(digits, k);
    text.put('.');
    text.put_digits(digits + k, count - k);
  } else {
    text.put("0.");
    text.put_zeros(-k);
    text.put_digits(digits, count);
  }
  if (!put_exponent(text, exponent - k + 1, spec.exponent_digits)) return fill_asterisks(spec, field);
  if (k <= 0 && text.length() > spec.width) text.erase(optional_zero);
  if (text.length() > spec.width) return fill_asterisks(spec, field);
  place_right(text, spec.width, spec, field);
  return false;
}

// The fixed-point form of a general field: d digits, `integer_digits` of
// them before the point, right-justified before the trailing blanks.
bool place_fixed(bool negative, const char* digits, int integer_digits, const EditSpec& spec,
                 char* field) {
  const int blanks = spec.exponent_digits > 0 ? spec.exponent_digits + 2
                                              : kFixedBlanksWithoutExponentWidth;
  const int span = spec.width - blanks;
  FieldText text;
  if (negative) text.put('-');
  const int optional_zero = text.length();
  if (integer_digits == 0) {
    text.put('0');
  } else {
    text.put_digits(digits, integer_digits);
  }
  text.put('.');
  text.put_digits(digits + integer_digits, spec.digits - integer_digits);
  if (integer_digits == 0 && text.length() > span) text.erase(optional_zero);
  if (text.length() > span) return fill_asterisks(spec, field);
  place_right(text, span, spec, field);
  return false;
}

// "Infinity", "-Infinity" or "NaN": after one blank at the left, or
// right-justified in a general field without exponent width whose d can
// hold the word. Narrower fields get the word right-justified if it fits,
// then "Inf"/"-Inf", then asterisks.
bool place_special(const BinaryParts& parts, const EditSpec& spec, char* field) {
  const bool infinity = parts.kind == BinaryParts::Kind::Infinity;
  const std::string_view word = infinity ? "Infinity" : "NaN";
  const bool right_justified = spec.kind == EditKind::General && spec.exponent_digits == 0 &&
                               spec.digits >= static_cast<int>(word.size());
  FieldText text;
  if (infinity && parts.negative) text.put('-');
  text.put(word);
  if (!right_justified && text.length() < spec.width) {
    std::memset(field, ' ', static_cast<std::size_t>(spec.width));
    std::memcpy(field + 1, text.data(), static_cast<std::size_t>(text.length()));
    return false;
  }
  if (text.length() <= spec.width) {
    place_right(text, spec.width, spec, field);
    return false;
  }
  if (!infinity) return fill_asterisks(spec, field);
  FieldText short_text;
  if (parts.negative) short_text.put('-');
  short_text.put("Inf");
  if (short_text.length() > spec.width) return fill_asterisks(spec, field);
  place_right(short_text, spec.width, spec, field);
  return false;
}

bool place_zero(const EditSpec& spec, char* field) {
  std::array<char, kMaxSignificantDigits + kDigitSlack> zeros;
  zeros.fill('0');
  if (spec.kind == EditKind::General && spec.zero_rule == ZeroRule::Fixed && spec.digits > 0) {
    return place_fixed(false, zeros.data(), 1, spec, field);
  }
  // Exponent chosen so that the printed exponent is 0.
  return place_scientific(false, zeros.data(), spec.scale - 1, spec, field);
}

// A general field decides on the value rounded to d digits: fixed form when
// 0.1 <= N < 10^d, else the scientific form of the value.
bool place_finite(const BinaryParts& parts, const EditSpec& spec, char* field) {
  const bool general = spec.kind == EditKind::General && spec.digits > 0;
  const int scientific_count = scientific_digit_count(spec);
  const int count = general ? std::max(spec.digits, scientific_count) : scientific_count;
  TruncatedDecimal exact = truncated_decimal(parts, count);
  if (general) {
    const int exponent = rounded_exponent(exact, spec.digits);
    if (exponent >= -1 && exponent < spec.digits) {
      const DecimalDigits& rounded = round_digits(exact, spec.digits);
      return place_fixed(parts.negative, rounded.digit.data(), rounded.exponent + 1, spec, field);
    }
  }
  const DecimalDigits& rounded = round_digits(exact, scientific_count);
  return place_scientific(parts.negative, rounded.digit.data(), rounded.exponent, spec, field);
}

// Fields this module does not lay out: they show asterisks.
bool unsupported(const EditSpec& spec) {
  return spec.digits < 0 || spec.digits >= kMaxSignificantDigits || spec.exponent_digits < 0 ||
         spec.exponent_digits > kMaxExponentDigits || scientific_digit_count(spec) == 0;
}

}  // namespace

bool edit_real(const RealValue& value, const EditSpec& spec, char* field) {
  if (spec.width <= 0) return true;
  const BinaryParts parts = binary_parts(value);
  switch (parts.kind) {
    case BinaryParts::Kind::Infinity:
    case BinaryParts::Kind::NaN:
      return place_special(parts, spec, field);
    case BinaryParts::Kind::Zero:
      return unsupported(spec) ? fill_asterisks(spec, field) : place_zero(spec, field);
    case BinaryParts::Kind::Finite:
      break;
  }
  return unsupported(spec) ? fill_asterisks(spec, field) : place_finite(parts, spec, field);
}

}  // namespace fpsum::textio
