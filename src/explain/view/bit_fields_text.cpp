// SPDX-License-Identifier: MIT
// The three fields of an IEEE pattern in binary, with what the exponent
// field means.
#include "explain/view/bit_fields_text.hpp"

#include <algorithm>

#include "explain/lang/translate.hpp"
#include "explain/view/text_width.hpp"

namespace fpsum::explain {
namespace {

// Writes `width` bits, most significant first, keeping leading zeros, so each field shows its full
// width.
std::string binary(u128 bits, int width) {
  std::string text;
  for (int index = width - 1; index >= 0; --index) text.push_back(((bits >> index) & 1) != 0 ? '1' : '0');
  return text;
}

// An all-ones exponent means infinity or NaN, depending on the fraction. Zero means zero or a
// subnormal. Any other value is unbiased: for example, biased 1 with bias 127 gives 1 - 127 =
// -126.
std::string exponent_meaning(const FormatShape& shape, const BitFields& fields) {
  const int biased = static_cast<int>(fields.biased_exponent);
  if (fields.biased_exponent == shape.max_biased()) {
    return fields.fraction == 0 ? tr("all ones: infinity") : tr("all ones: NaN");
  }
  if (biased == 0) {
    if (fields.fraction == 0) return tr("0: zero");
    return fill(tr("0: subnormal, last place 2^{}"), std::to_string(shape.min_quantum()));
  }
  const std::string power = std::to_string(biased - shape.bias());
  return fill(tr("{} - {} = {}: leading bit 2^{}"), std::to_string(biased), std::to_string(shape.bias()), power, power);
}

}  // namespace

std::vector<std::string> bit_fields_text(const Value& value) {
  const FormatShape shape = shape_of(value.format);
  const BitFields fields = fields_of(value);
  // The bits start in one column, two blanks after the widest name.
  const std::string sign = tr("sign"), exponent = tr("exponent"), fraction_name = tr("fraction");
  // The bits start in the same column on every line, whatever the width of the translated names.
  const std::size_t column = 2 + std::max({text_width(sign), text_width(exponent), text_width(fraction_name)});
  std::vector<std::string> lines;
  lines.push_back(padded(sign, column) + (fields.negative ? "1 (-)" : "0 (+)"));
  lines.push_back(padded(exponent, column) + binary(fields.biased_exponent, shape.exponent_bits) + " (" +
                  exponent_meaning(shape, fields) + ")");
  const std::string fraction = binary(fields.fraction, shape.fraction_bits());
  // A fraction longer than 56 bits, such as binary128's 112, continues on further lines; only the
  // first line carries the name.
  constexpr std::size_t kPerLine = 56;
  for (std::size_t at = 0; at < fraction.size(); at += kPerLine) {
    lines.push_back(padded(at == 0 ? fraction_name : "", column) + fraction.substr(at, kPerLine));
  }
  return lines;
}

}  // namespace fpsum::explain
