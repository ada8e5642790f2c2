// SPDX-License-Identifier: MIT
// Values in JSON, as every JSON view writes them.
#include "explain/view/value_json.hpp"

#include <string>

#include "explain/model/exact_of.hpp"
#include "explain/view/plain_number.hpp"
#include "explain/view/text_block.hpp"

namespace fpsum::explain {
namespace {

// Prints one hexadecimal digit per four bits of the format's width, rounded up: a width of 32
// gives (32 + 3) / 4 = 8 digits. The loop fills the digits from the last one upward, taking the
// low four bits and then shifting them out, so leading zeros are kept.
std::string hex_bits(const Value& value) {
  const int digits = (shape_of(value.format).width() + 3) / 4;
  std::string text(static_cast<std::size_t>(digits), '0');
  u128 bits = value.bits;
  for (int i = digits - 1; i >= 0; --i, bits >>= 4) text[static_cast<std::size_t>(i)] = "0123456789abcdef"[bits & 15];
  return "0x" + text;
}

// Writes the lowest `width` bits of `bits`, most significant first: bits 5 with width 4 give
// "0101", and width 0 gives an empty string.
std::string binary(u128 bits, int width) {
  std::string text;
  for (int index = width - 1; index >= 0; --index) text.push_back(((bits >> index) & 1) != 0 ? '1' : '0');
  return text;
}

// The tests run in order and the first that fits wins. NaN comes before the finiteness test
// because a NaN is not finite either.
std::string_view kind_of(const Value& value) {
  if (is_nan(value)) return "nan";
  if (!is_finite(value)) return "infinity";
  if (is_zero(value)) return "zero";
  return is_subnormal(value) ? "subnormal" : "normal";
}

}  // namespace

// The flags are written exactly as passed, so a reader sees both the mode that was asked for and
// whether flushing is in effect.
void format_members(JsonWriter& json, Format format, bool flush_asked, bool flushing) {
  const FormatShape shape = shape_of(format);
  json.string("format", shape.name);
  json.string("ieee", shape.ieee_name);
  json.number("p", shape.precision_bits);
  json.number("exponent_bits", shape.exponent_bits);
  json.boolean("flush_asked", flush_asked);
  json.boolean("flush_to_zero", flushing);
}

// The members every value has.
void value_members(JsonWriter& json, const Value& value) {
  const BitFields fields = fields_of(value);
  const FormatShape shape = shape_of(value.format);
  json.string("bits", hex_bits(value));
  json.string("kind", kind_of(value));
  json.number("sign", fields.negative ? 1 : 0);
  json.number("biased_exponent", fields.biased_exponent);
  json.string("fraction", binary(fields.fraction, shape.fraction_bits()));
  // Only finite values get digit expansions. Non-finite ones still get both members, a word and a
  // null, so every value object has the same keys.
  if (is_finite(value)) {
    const ExactValue exact = exact_of(value);
    json.string("exact", decimal_expansion(exact));
    json.string("hex", hex_expansion(exact));
  } else {
    json.string("exact", is_nan(value) ? "NaN" : is_negative(value) ? "-Infinity" : "Infinity");
    json.null("hex");
  }
  json.string("number", plain_number(value).view());
}

void value_object(JsonWriter& json, std::string_view name, const Value& value) {
  json.begin_object(name);
  value_members(json, value);
  json.end_object();
}

// Each section becomes an object with its heading and its lines in order. The glossary follows
// with one line for each term the block reports as used.
void text_members(JsonWriter& json, TextBlock& block) {
  json.begin_array("sections");
  for (const TextSection& section : block.sections()) {
    json.begin_object();
    json.string("heading", section.heading);
    json.begin_array("lines");
    for (const std::string& line : section.lines) json.string_element(line);
    json.end_array();
    json.end_object();
  }
  json.end_array();
  json.begin_array("glossary");
  for (const Term term : block.terms_used()) json.string_element(term_line(term));
  json.end_array();
}

}  // namespace fpsum::explain
