// SPDX-License-Identifier: MIT
// Values as plain numbers for other programs to read.
#include "explain/view/plain_number.hpp"

#include "decimal/decimal_digits.hpp"
#include "explain/view/integer_text.hpp"
#include "explain/view/shortest_text.hpp"

namespace fpsum::explain {
namespace {

// 36 significant digits, d.ddd...e+N: enough to tell every two binary128
// values apart. The cut digits and what lies beyond them round in one step
// (within the fast converter's 36 digits).
constexpr int kQuadDigits = 36;

// "e" and the power of ten as %+d writes it (quad's run from -4966 to
// 4932), by hand: snprintf cost more than the digits.
char* exponent_text(char* out, int exponent) {
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  const int power = exponent < 0 ? -exponent : exponent;
  char reversed[8];
  int count = 0;
  for (int rest = power; count == 0 || rest != 0; rest /= 10) reversed[count++] = static_cast<char>('0' + rest % 10);
  while (count > 0) *out++ = reversed[--count];
  return out;
}

PlainNumber with_text(std::string_view text) {
  PlainNumber number;
  number.size = static_cast<int>(text.copy(number.text, sizeof number.text));
  return number;
}

PlainNumber quad_number(const Value& value) {
  const decimal::BinaryParts parts = parts_of(value);
  if (parts.kind == decimal::BinaryParts::Kind::Zero) return with_text(parts.negative ? "-0" : "0");
  decimal::TruncatedDecimal truncated = decimal::truncated_decimal(parts, kQuadDigits);
  const decimal::DecimalDigits& digits = decimal::round_digits(truncated, kQuadDigits);
  PlainNumber number;
  char* out = number.text;
  if (parts.negative) *out++ = '-';
  *out++ = digits.digit[0];
  *out++ = '.';
  for (int i = 1; i < kQuadDigits; ++i) *out++ = digits.digit[static_cast<std::size_t>(i)];
  out = exponent_text(out, digits.exponent);
  number.size = static_cast<int>(out - number.text);
  return number;
}

// The shortest text, worked out with integers only: a processor mode that
// reads subnormals as zero cannot touch it. Where it pads an integer with
// zeros ("100000010" for the binary32 100000008), the integer's own digits
// are as short and exact, and are written instead.
template <class T>
PlainNumber shortest(T value, const Value& bits) {
  const std::string text = shortest_text(value);
  const bool padded = text.find_first_of(".e") == std::string::npos && text.size() > 1 && text.back() == '0';
  if (!padded) return with_text(text);
  // An integer of at most 17 digits: its significand shifted into place
  // (to the right, its low bits all zero, where the exponent is negative).
  const decimal::BinaryParts parts = parts_of(bits);
  const u128 integer =
      parts.exponent >= 0 ? parts.significand << parts.exponent : parts.significand >> -parts.exponent;
  std::string digits = integer_text(integer);
  // The sign put in place, not prepended with +: GCC 12 warns falsely
  // (-Wrestrict) about "-" + std::string in optimised builds.
  if (parts.negative) digits.insert(digits.begin(), '-');
  return with_text(digits);
}

}  // namespace

PlainNumber plain_number(const Value& value) {
  if (is_nan(value)) return with_text("nan");
  if (!is_finite(value)) return with_text(is_negative(value) ? "-inf" : "inf");
  switch (value.format) {
    case Format::Single: return shortest(std::get<float>(real_of(value)), value);
    case Format::Double: return shortest(std::get<double>(real_of(value)), value);
    case Format::Half: return shortest(Half{static_cast<std::uint16_t>(value.bits)}, value);
    case Format::BFloat16: return shortest(BFloat16{static_cast<std::uint16_t>(value.bits)}, value);
    case Format::Quad: break;
  }
  return quad_number(value);
}

}  // namespace fpsum::explain
