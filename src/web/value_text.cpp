// SPDX-License-Identifier: MIT
// Values written so that they read back exactly, and bit patterns as digits:
// what the page needs to step, flip and type numbers.
#include "web/value_text.hpp"

#include "explain/model/exact_of.hpp"

namespace fpsum::web {

using explain::Value;

std::string value_text(const Value& value) {
  if (explain::is_nan(value)) return explain::is_negative(value) ? "NaN" : "+NaN";
  if (!explain::is_finite(value)) return explain::is_negative(value) ? "-Inf" : "Inf";
  return explain::hex_expansion(explain::exact_of(value));
}

std::string bit_digits(const Value& value) {
  const int width = explain::shape_of(value.format).width();
  std::string digits(static_cast<std::size_t>(width), '0');
  for (int k = 0; k < width; ++k) {
    if ((value.bits >> (width - 1 - k)) & 1) digits[static_cast<std::size_t>(k)] = '1';
  }
  return digits;
}

bool value_from_digits(explain::Format format, std::string_view digits, Value& value) {
  if (digits.size() != static_cast<std::size_t>(explain::shape_of(format).width())) return false;
  explain::u128 bits = 0;
  for (const char digit : digits) {
    if (digit != '0' && digit != '1') return false;
    bits = (bits << 1) | static_cast<unsigned>(digit - '0');
  }
  value = Value{format, bits};
  return true;
}

}  // namespace fpsum::web
