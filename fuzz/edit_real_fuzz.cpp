// SPDX-License-Identifier: MIT
// Number fields (Ew.d, Gw.d, Gw.dEe) for any bit pattern of the three
// formats and any width, digit count, exponent width, scale factor and zero
// rule. Every field keeps to its w bytes (the buffer is exactly w long, so
// the address sanitizer sees any byte outside), uses only the field's
// characters, and is w asterisks exactly when the call reports an overflow.
// With the scale factor 1 and d >= 1 the field must be the one laid out from
// the digits of snprintf / quadmath_snprintf, which round exactly.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_support.hpp"
#include "textio/edit_real.hpp"

namespace fpsum::fuzz {
namespace {

using textio::EditKind;
using textio::EditSpec;
using textio::ZeroRule;

enum class Category { Finite, Zero, Infinity, NaN };

Category category_of(const RealValue& value) {
  if (const auto* quad = std::get_if<Binary128>(&value)) {
    if (quad->is_nan()) return Category::NaN;
    if (quad->is_infinity()) return Category::Infinity;
    return quad->is_zero() ? Category::Zero : Category::Finite;
  }
  const double wide = std::holds_alternative<float>(value) ? std::get<float>(value) : std::get<double>(value);
  if (std::isnan(wide)) return Category::NaN;
  if (std::isinf(wide)) return Category::Infinity;
  return wide == 0 ? Category::Zero : Category::Finite;
}

bool is_negative(const RealValue& value) {
  if (const auto* quad = std::get_if<Binary128>(&value)) return quad->sign();
  return std::holds_alternative<float>(value) ? std::signbit(std::get<float>(value))
                                              : std::signbit(std::get<double>(value));
}

// The oracle's text of `value` for one conversion ('E' or 'f') with
// `precision` digits after the point.
std::string oracle_text(const RealValue& value, char conversion, int precision) {
  char text[512];
  if (const auto* quad = std::get_if<Binary128>(&value)) {
    const char format[] = {'%', '.', '*', 'Q', conversion, '\0'};
    quadmath_snprintf(text, sizeof text, format, precision, to_float128(*quad));
  } else {
    const double wide = std::holds_alternative<float>(value) ? std::get<float>(value) : std::get<double>(value);
    const char format[] = {'%', '.', '*', conversion, '\0'};
    std::snprintf(text, sizeof text, format, precision, wide);
  }
  return text;
}

std::string asterisks(const EditSpec& spec) { return std::string(static_cast<std::size_t>(spec.width), '*'); }

// `text` right-justified in `span` characters, then blanks up to the width.
std::string placed(const std::string& text, int span, const EditSpec& spec) {
  if (static_cast<int>(text.size()) > span) return asterisks(spec);
  return std::string(static_cast<std::size_t>(span) - text.size(), ' ') + text +
         std::string(static_cast<std::size_t>(spec.width - span), ' ');
}

// "E+05", "-324", "+4932", or "E+0005" with an exponent width; empty when the
// exponent has more digits than the width allows.
std::string exponent_part(int power, const EditSpec& spec) {
  const char sign = power < 0 ? '-' : '+';
  const std::string digits = std::to_string(std::abs(power));
  if (spec.exponent_digits > 0) {
    if (static_cast<int>(digits.size()) > spec.exponent_digits) return {};
    return std::string("E") + sign + std::string(spec.exponent_digits - digits.size(), '0') + digits;
  }
  if (digits.size() <= 2) return std::string("E") + sign + std::string(2 - digits.size(), '0') + digits;
  return sign + digits;
}

std::string scientific_field(const std::string& mantissa, int power, const EditSpec& spec) {
  const std::string exponent = exponent_part(power, spec);
  if (exponent.empty()) return asterisks(spec);
  return placed(mantissa + exponent, spec.width, spec);
}

std::string scientific_field(const RealValue& value, const EditSpec& spec) {
  const std::string text = oracle_text(value, 'E', spec.digits);
  const std::size_t letter = text.find('E');
  return scientific_field(text.substr(0, letter), std::atoi(text.c_str() + letter + 1), spec);
}

int trailing_blanks(const EditSpec& spec) { return spec.exponent_digits > 0 ? spec.exponent_digits + 2 : 4; }

// The general field: the choice on the value rounded to d digits, the
// fixed-point text from "%.{d-k}f".
std::string general_field(const RealValue& value, const EditSpec& spec) {
  const std::string rounded = oracle_text(value, 'E', spec.digits - 1);
  const int power = std::atoi(rounded.c_str() + rounded.find('E') + 1);
  if (power < -1 || power >= spec.digits) return scientific_field(value, spec);
  const int integer_digits = power + 1;
  std::string text = oracle_text(value, 'f', spec.digits - integer_digits);
  if (integer_digits == spec.digits) text += '.';
  const int span = spec.width - trailing_blanks(spec);
  if (integer_digits == 0 && static_cast<int>(text.size()) == span + 1) text.erase(text.find('0'), 1);
  return placed(text, span, spec);
}

// The field of a zero, or empty where its layout is left open (a fixed zero
// too wide for its part of the field).
std::string zero_field(const EditSpec& spec) {
  if (spec.kind == EditKind::General && spec.zero_rule == ZeroRule::Fixed) {
    const std::string text = "0." + std::string(static_cast<std::size_t>(spec.digits - 1), '0');
    const int span = spec.width - trailing_blanks(spec);
    return static_cast<int>(text.size()) > span ? std::string() : placed(text, span, spec);
  }
  return scientific_field("0." + std::string(static_cast<std::size_t>(spec.digits), '0'), 0, spec);
}

// Infinity and NaN, or empty in fields narrower than the text and a blank.
std::string special_field(const RealValue& value, Category category, const EditSpec& spec) {
  const std::string word = category == Category::NaN ? "NaN" : "Infinity";
  const std::string text = category == Category::Infinity && is_negative(value) ? "-" + word : word;
  if (spec.width < static_cast<int>(text.size()) + 1) return {};
  const bool right = spec.kind == EditKind::General && spec.exponent_digits == 0 &&
                     spec.digits >= static_cast<int>(word.size());
  if (right) return placed(text, spec.width, spec);
  return " " + text + std::string(static_cast<std::size_t>(spec.width) - text.size() - 1, ' ');
}

std::string expected_field(const RealValue& value, const EditSpec& spec) {
  const Category category = category_of(value);
  if (category == Category::Zero) return zero_field(spec);
  if (category != Category::Finite) return special_field(value, category, spec);
  return spec.kind == EditKind::Scientific ? scientific_field(value, spec) : general_field(value, spec);
}

bool field_character(char c) {
  return std::string_view("0123456789.-+E *InfinityNa").find(c) != std::string_view::npos;
}

RealValue value_from(ByteReader& input) {
  switch (input.byte() % 3) {
    case 0: return std::bit_cast<float>(input.take<std::uint32_t>());
    case 1: return std::bit_cast<double>(input.take<std::uint64_t>());
    default: break;
  }
  const std::uint64_t lo = input.take<std::uint64_t>();
  return Binary128{lo, input.take<std::uint64_t>()};
}

EditSpec spec_from(ByteReader& input) {
  const std::uint8_t options = input.byte();
  EditSpec spec;
  spec.kind = (options & 1) != 0 ? EditKind::General : EditKind::Scientific;
  spec.zero_rule = (options & 2) != 0 ? ZeroRule::Scientific : ZeroRule::Fixed;
  spec.width = 1 + input.byte() % 72;
  spec.digits = input.byte() % 42;
  spec.exponent_digits = (options & 4) != 0 ? 1 + input.byte() % 5 : 0;
  const std::uint8_t scale = input.byte();
  spec.scale = scale < 224 ? 1 : scale % 9 - 4;
  return spec;
}

void report(const RealValue& value, const EditSpec& spec, const std::string& expected,
            const std::string& actual, const char* what) {
  std::fprintf(stderr, "value %s, kind %d, w %d, d %d, e %d, scale %d, zero rule %d\n"
               "  expected \"%s\"\n  actual   \"%s\"\n",
               oracle_text(value, 'a', 30).c_str(), static_cast<int>(spec.kind), spec.width, spec.digits,
               spec.exponent_digits, spec.scale, static_cast<int>(spec.zero_rule), expected.c_str(),
               actual.c_str());
  fail(what);
}

void test_one_input(ByteReader input) {
  const RealValue value = value_from(input);
  const EditSpec spec = spec_from(input);
  const std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(spec.width)]);
  bool overflow;
  {
    const DialogueFpMode mode;
    overflow = textio::edit_real(value, spec, buffer.get());
  }
  const std::string field(buffer.get(), static_cast<std::size_t>(spec.width));
  const bool all_asterisks = field.find_first_not_of('*') == std::string::npos;
  if (overflow != all_asterisks) report(value, spec, "", field, "w asterisks exactly when the field overflows");
  for (char c : field) {
    if (!field_character(c)) report(value, spec, "", field, "a byte that no field holds");
  }
  if (spec.scale != 1 || spec.digits < 1) return;
  const std::string expected = expected_field(value, spec);
  if (!expected.empty() && field != expected) report(value, spec, expected, field, "not the oracle's field");
}

}  // namespace
}  // namespace fpsum::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fpsum::fuzz::test_one_input({data, size});
  return 0;
}
