// SPDX-License-Identifier: MIT
// Lays out the number fields Ew.d, Gw.d and Gw.dEe. The converter supplies
// exactly rounded digits; this file only decides the form and places
// characters, always exactly spec.width of them.
#include "textio/edit_real.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "decimal/binary_parts.hpp"
#include "decimal/decimal_digits.hpp"
#include "decimal/decimal_text.hpp"

namespace fpsum::textio {
namespace {

// Widest exponent width accepted; decimal exponents never exceed 4 digits,
// so wider ones only add leading zeros.
constexpr int kMaxExponentDigits = 16;
// Trailing blanks of the fixed form of Gw.d (Gw.dEe keeps e + 2).
constexpr int kFixedBlanksWithoutExponentWidth = 4;

using u64 = std::uint64_t;

// Byte helpers for the short pieces of a field: 16-byte steps and one
// overlapping move_short, where a library call would cost more than the
// copy. copy_bytes goes front to back, so `out` may overlap `from` from
// below.
void copy_bytes(char* out, const char* from, int count) {
  for (; count > 16; count -= 16, out += 16, from += 16) decimal::move_short(out, from, 16);
  decimal::move_short(out, from, count);
}

constexpr char kBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// Whole 16-byte stores, the last one overlapping, from 16 bytes on: two
// of them, without a loop, up to 32 bytes.
inline void fill_blanks(char* out, int count) {
  if (count < 16) {
    decimal::move_short(out, kBlanks, count);
    return;
  }
  std::memcpy(out, kBlanks, 16);
  for (int at = 16; at + 16 < count; at += 16) std::memcpy(out + at, kBlanks, 16);
  std::memcpy(out + count - 16, kBlanks, 16);
}

// Blanks at least field[0, count) of a field of `width` >= count bytes,
// and maybe more of it: the text written next overwrites the excess. The
// count follows the sign of the value, so it takes whole 16-byte stores,
// which do not branch on it; narrow fields are blanked whole.
inline void blank_front(char* field, int count, int width) {
  if (width >= 16) {
    std::memcpy(field, kBlanks, 16);  // the usual count, below 16, needs this one alone
    for (int at = 16; at < count; at += 16) std::memcpy(field + std::min(at, width - 16), kBlanks, 16);
  } else if (width >= 8) {  // two overlapping stores cover it
    std::memcpy(field, kBlanks, 8);
    std::memcpy(field + width - 8, kBlanks, 8);
  } else {
    decimal::move_short(field, kBlanks, width);
  }
}

bool fill_asterisks(const EditSpec& spec, char* field) {
  std::memset(field, '*', static_cast<std::size_t>(spec.width));
  return true;
}

// The digits of a field with the decimal exponent of the first one: ASCII
// digits from the general converter, or a 64-bit integer from the short one
// (written straight into the field, never through a digit string). Small
// enough to pass by value; write() returns the first digit it wrote.
struct AsciiDigits {
  const char* chars;
  int count;
  int exponent;
  char write(char* out) const {
    copy_bytes(out, chars, count);
    return chars[0];
  }
};

struct IntegerDigits {
  u64 value;
  int count;
  int exponent;
  explicit IntegerDigits(const decimal::ShortDecimal& rounded)
      : value(rounded.digits), count(rounded.count), exponent(rounded.exponent) {}
  char write(char* out) const { return decimal::write_decimal(value, count, out); }
};

// Puts `c` at `out` and steps past it only when `wanted`: the next piece
// overwrites it otherwise. Signs and leading zeros vary from value to value,
// and a branch on them would be mispredicted half the time.
char* put_if(char* out, char c, bool wanted) {
  *out = c;
  return out + (wanted ? 1 : 0);
}

// Writes the digits with a decimal point after the first `before_point`
// (0 puts the point first). Returns the end of what it wrote. Point
// positions 0 and 1, which alternate between neighbouring values, take the
// same branch-free steps.
template <class Digits>
char* write_with_point(char* out, Digits digits, int before_point) {
  const char first = digits.write(out + 1);
  if (before_point > 1) {
    copy_bytes(out, out + 1, before_point);
  } else {
    out[0] = first;  // overwritten by the point when before_point is 0
  }
  out[before_point] = '.';
  return out + digits.count + 1;
}

// The exponent part of a field for the printed exponent `power`: "E+dd"
// up to 99, then "+ddd" and "+dddd" without the letter; with an exponent
// width e, "E+" and exactly e digits. Worked out once per field.
struct ExponentPart {
  int length;  // 0 when the exponent needs more than e digits
  int digits;
  bool letter;
  unsigned magnitude;
  bool negative;
};

ExponentPart exponent_part(int power, int exponent_digits) {
  const unsigned magnitude = power < 0 ? -static_cast<unsigned>(power) : static_cast<unsigned>(power);
  const int digits = exponent_digits > 0 ? exponent_digits : magnitude <= 99 ? 2 : magnitude <= 999 ? 3 : 4;
  const bool letter = digits == 2 || exponent_digits > 0;
  const int length = magnitude >= decimal::kPowersOfTen64[digits] ? 0 : (letter ? 2 : 1) + digits;  // digits <= 16
  return {length, digits, letter, magnitude, power < 0};
}

// "00" to "99", two bytes each.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes the exponent part at `out`. Two to four digits (all but the
// widest exponent widths) go as one four-byte block of four digits ending
// where the part ends; its leading bytes, inside the part, are then
// overwritten by the letter and the sign. No branch on the number of digits.
void write_exponent(char* out, const ExponentPart& part) {
  char* const end = out + part.length;
  if (part.digits >= 2 && part.digits <= 4) {
    const unsigned high = part.magnitude * 5243 >> 19;  // magnitude / 100 below 10^4
    const unsigned low = part.magnitude - 100 * high;
    std::memcpy(end - 4, &kDigitPairs[2 * high], 2);
    std::memcpy(end - 2, &kDigitPairs[2 * low], 2);
  } else {
    decimal::write_decimal(part.magnitude, part.digits, end - part.digits);
  }
  out = put_if(out, 'E', part.letter);
  *out = static_cast<char>('+' + (part.negative ? '-' - '+' : 0));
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

// The scientific form of |value| = D0.D1... * 10^digits.exponent, given the
// digits scientific_digit_count(spec) asks for (all zeros for zero), right
// justified in the whole field.
template <class Digits>
bool place_scientific(bool negative, Digits digits, const EditSpec& spec, char* field) {
  const int k = spec.scale;
  const ExponentPart exponent = exponent_part(digits.exponent - k + 1, spec.exponent_digits);
  if (exponent.length == 0) return fill_asterisks(spec, field);
  const int leading_zeros = k > 0 ? 0 : -k;  // after "0." under k <= 0
  bool zero_before_point = k <= 0;
  int length = (negative ? 1 : 0) + (zero_before_point ? 1 : 0) + leading_zeros + digits.count + 1 +
               exponent.length;
  if (zero_before_point && length > spec.width) {  // the optional "0" goes first
    zero_before_point = false;
    --length;
  }
  if (length > spec.width) return fill_asterisks(spec, field);
  blank_front(field, spec.width - length, spec.width);
  char* out = field + spec.width - length;
  out = put_if(out, '-', negative);
  if (k > 0) {
    out = write_with_point(out, digits, k);
  } else {
    out = put_if(out, '0', zero_before_point);
    *out++ = '.';
    for (int i = 0; i < leading_zeros; ++i) *out++ = '0';
    digits.write(out);
    out += digits.count;
  }
  write_exponent(out, exponent);
  return false;
}

// The fixed-point form of a general field: d digits, `integer_digits` of
// them before the point, right-justified before the trailing blanks.
template <class Digits>
bool place_fixed(bool negative, Digits digits, int integer_digits, const EditSpec& spec,
                 char* field) {
  const int blanks = spec.exponent_digits > 0 ? spec.exponent_digits + 2
                                              : kFixedBlanksWithoutExponentWidth;
  const int span = spec.width - blanks;
  // Whether the value is below 1 changes from value to value: the optional
  // "0" is settled with arithmetic, not a branch.
  const int full_length = (negative ? 1 : 0) + (integer_digits == 0 ? 1 : 0) + digits.count + 1;
  const bool zero_before_point = (integer_digits == 0) & (full_length <= span);
  const int length = full_length - (((integer_digits == 0) & !zero_before_point) ? 1 : 0);
  if (length > span) return fill_asterisks(spec, field);
  fill_blanks(field, spec.width);  // the trailing blanks too
  char* out = field + span - length;
  out = put_if(out, '-', negative);
  out = put_if(out, '0', zero_before_point);
  write_with_point(out, digits, integer_digits);
  return false;
}

// "Infinity", "-Infinity" or "NaN": after one blank at the left, or
// right-justified in a general field without exponent width whose d can
// hold the word. Narrower fields get the word right-justified if it fits,
// then "Inf"/"-Inf", then asterisks.
bool place_special(const decimal::BinaryParts& parts, const EditSpec& spec, char* field) {
  const bool infinity = parts.kind == decimal::BinaryParts::Kind::Infinity;
  const bool minus = infinity && parts.negative;
  const std::string_view word = infinity ? "Infinity" : "NaN";
  const bool right_justified = spec.kind == EditKind::General && spec.exponent_digits == 0 &&
                               spec.digits >= static_cast<int>(word.size());
  std::string_view text = minus ? "-Infinity" : word;
  int start = 1;
  if (right_justified || static_cast<int>(text.size()) >= spec.width) {
    if (static_cast<int>(text.size()) > spec.width && infinity) text = minus ? "-Inf" : "Inf";
    if (static_cast<int>(text.size()) > spec.width) return fill_asterisks(spec, field);
    start = spec.width - static_cast<int>(text.size());
  }
  fill_blanks(field, spec.width);
  copy_bytes(field + start, text.data(), static_cast<int>(text.size()));
  return false;
}

bool place_zero(const EditSpec& spec, char* field) {
  std::array<char, decimal::kMaxSignificantDigits> zeros;
  zeros.fill('0');
  if (spec.kind == EditKind::General && spec.zero_rule == ZeroRule::Fixed && spec.digits > 0) {
    return place_fixed(false, AsciiDigits{zeros.data(), spec.digits, 0}, 1, spec, field);
  }
  // Exponent chosen so that the printed exponent is 0.
  return place_scientific(false, AsciiDigits{zeros.data(), scientific_digit_count(spec), spec.scale - 1},
                          spec, field);
}

bool is_general(const EditSpec& spec) { return spec.kind == EditKind::General && spec.digits > 0; }

// -1 <= exponent < limit (limit >= 0) as one unsigned comparison: as two,
// the first is a coin toss on values of random magnitude (is |value| at
// least 0.1?) that the processor mispredicts half of the time, whereas the
// range as a whole holds few of them.
bool exponent_in_fixed_range(int exponent, int limit) {
  return static_cast<unsigned>(exponent + 1) < static_cast<unsigned>(limit + 1);
}

// A general field decides on the value rounded to d digits, N: fixed form
// when 0.1 <= N < 10^d, else the scientific form of the value.
bool fixed_form_suits(int rounded_exponent, const EditSpec& spec) {
  return exponent_in_fixed_range(rounded_exponent, spec.digits);
}

bool place_rounded(bool negative, decimal::TruncatedDecimal& truncated, const EditSpec& spec, char* field) {
  if (is_general(spec) && fixed_form_suits(decimal::rounded_exponent(truncated, spec.digits), spec)) {
    const decimal::DecimalDigits& rounded = decimal::round_digits(truncated, spec.digits);
    return place_fixed(negative, AsciiDigits{rounded.digit.data(), rounded.count, rounded.exponent},
                       rounded.exponent + 1, spec, field);
  }
  const decimal::DecimalDigits& rounded = decimal::round_digits(truncated, scientific_digit_count(spec));
  return place_scientific(negative, AsciiDigits{rounded.digit.data(), rounded.count, rounded.exponent},
                          spec, field);
}

// The same decision on the short converter's result: the form is settled
// without rounding, and the digits are rounded once, for that form
// (`scientific_count` of them for the scientific one).
bool place_rounded(bool negative, const decimal::ShortDecimal& truncated, int scientific_count, const EditSpec& spec,
                   char* field) {
  if (is_general(spec) && fixed_form_suits(decimal::rounded_exponent_short(truncated, spec.digits), spec)) {
    const decimal::ShortDecimal rounded = decimal::round_short(truncated, spec.digits);
    return place_fixed(negative, IntegerDigits{rounded}, rounded.exponent + 1, spec, field);
  }
  return place_scientific(negative, IntegerDigits{decimal::round_short(truncated, scientific_count)}, spec, field);
}

// A general field takes the fixed form whatever the rounding when the
// decimal exponent estimate E (floor(log10 |value|) is E or E + 1) lies in
// [-1, d - 2]: then |value| >= 0.1, and |value| < 2^top <= 2 * 10^(d-1),
// which rounding to d digits cannot carry up to 10^d. Such values, the
// common ones, need only their d digits.
bool fixed_form_certain(const decimal::BinaryParts& parts, const EditSpec& spec) {
  const int estimate = decimal::decimal_exponent_estimate(parts);
  return is_general(spec) && exponent_in_fixed_range(estimate, spec.digits - 1);
}

// The short converter when the value and the request suit it, else the
// general one.
bool place_finite(const decimal::BinaryParts& parts, const EditSpec& spec, char* field) {
  if (fixed_form_certain(parts, spec)) {
    const decimal::ShortDecimal digits = decimal::short_truncated_decimal(parts, spec.digits);
    if (!digits.refused()) {
      const decimal::ShortDecimal rounded = decimal::round_short(digits, spec.digits);
      return place_fixed(parts.negative, IntegerDigits{rounded}, rounded.exponent + 1, spec, field);
    }
  }
  const int scientific_count = scientific_digit_count(spec);
  const int count = is_general(spec) ? std::max(spec.digits, scientific_count) : scientific_count;
  const decimal::ShortDecimal short_decimal = decimal::short_truncated_decimal(parts, count);
  if (!short_decimal.refused()) return place_rounded(parts.negative, short_decimal, scientific_count, spec, field);
  decimal::TruncatedDecimal exact = decimal::truncated_decimal(parts, count);
  return place_rounded(parts.negative, exact, spec, field);
}

// Fields this module does not lay out: they show asterisks.
bool unsupported(const EditSpec& spec) {
  return spec.digits < 0 || spec.digits >= decimal::kMaxSignificantDigits || spec.exponent_digits < 0 ||
         spec.exponent_digits > kMaxExponentDigits || scientific_digit_count(spec) == 0;
}

}  // namespace

bool edit_real(const RealValue& value, const EditSpec& spec, char* field) {
  if (spec.width <= 0) return true;
  const decimal::BinaryParts parts = decimal::binary_parts(value);
  switch (parts.kind) {
    case decimal::BinaryParts::Kind::Infinity:
    case decimal::BinaryParts::Kind::NaN:
      return place_special(parts, spec, field);
    case decimal::BinaryParts::Kind::Zero:
      return unsupported(spec) ? fill_asterisks(spec, field) : place_zero(spec, field);
    case decimal::BinaryParts::Kind::Finite:
      break;
  }
  return unsupported(spec) ? fill_asterisks(spec, field) : place_finite(parts, spec, field);
}

}  // namespace fpsum::textio
