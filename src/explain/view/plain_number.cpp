// SPDX-License-Identifier: MIT
// Values as plain numbers for other programs to read.
#include "explain/view/plain_number.hpp"

#include <charconv>
#include <cstdio>

#include "decimal/decimal_digits.hpp"

namespace fpsum::explain {
namespace {

// 36 significant digits, d.ddd...e+N: enough to tell every two binary128
// values apart.
constexpr int kQuadDigits = 36;

std::string quad_number(const Value& value) {
  const decimal::BinaryParts parts = parts_of(value);
  std::string text = parts.negative ? "-" : "";
  if (parts.kind == decimal::BinaryParts::Kind::Zero) return text + "0";
  decimal::TruncatedDecimal truncated = decimal::truncated_decimal(parts, kQuadDigits + 1);
  const decimal::DecimalDigits& digits = decimal::round_digits(truncated, kQuadDigits);
  text += digits.digit[0];
  text += '.';
  text.append(digits.digit.data() + 1, kQuadDigits - 1);
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "e%+d", digits.exponent);
  return text + exponent;
}

template <class T>
std::string shortest(T value) {
  char text[64];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace

std::string plain_number(const Value& value) {
  if (is_nan(value)) return "nan";
  if (!is_finite(value)) return is_negative(value) ? "-inf" : "inf";
  switch (value.format) {
    case Format::Single: return shortest(std::get<float>(real_of(value)));
    case Format::Double: return shortest(std::get<double>(real_of(value)));
    default: break;
  }
  return quad_number(value);
}

}  // namespace fpsum::explain
