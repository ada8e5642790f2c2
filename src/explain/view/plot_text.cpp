// SPDX-License-Identifier: MIT
// Exact numbers for the picture's labels, in the shortest honest form.
#include "explain/view/plot_text.hpp"

#include <string>

#include "decimal/binary_parts.hpp"
#include "explain/view/integer_text.hpp"

namespace fpsum::explain {
namespace {

constexpr int kMostFractionDigits = 8;  // 2^-8 = 0.00390625 is already too long

std::string power_form(u128 multiple, int power) {
  const std::string two = "2^" + std::to_string(power);
  return multiple == 1 ? two : integer_text(multiple) + "\u00b7" + two;
}

}  // namespace

std::string plain_number(u128 multiple, int power) {
  if (multiple == 0) return "0";
  while ((multiple & 1) == 0) {
    multiple >>= 1;
    ++power;
  }
  const int length = decimal::bit_length(multiple);
  std::string plain;
  if (power >= 0 && length + power <= 64) {
    plain = integer_text(multiple << power);
  } else if (power < 0 && -power <= kMostFractionDigits) {
    const int places = -power;
    const u128 whole = multiple >> places;
    u128 fraction = multiple & ((u128{1} << places) - 1);
    for (int i = 0; i < places; ++i) fraction *= 5;  // now the digits after the point
    std::string after = integer_text(fraction);
    after.insert(0, static_cast<std::size_t>(places) - after.size(), '0');
    plain = integer_text(whole) + "." + after;
  }
  if (!plain.empty() && plain.size() <= kPlainLength) return plain;
  return power_form(multiple, power);
}

std::string power_of_two_text(bool negative, int power) {
  return std::string(negative ? "\u2212" : "") + "2^" + std::to_string(power);
}

std::string plain_value(const Value& value) {
  const decimal::BinaryParts parts = parts_of(value);
  if (parts.kind != decimal::BinaryParts::Kind::Finite) return "0";
  std::string text = plain_number(parts.significand, parts.exponent);
  // Not "-" + text: GCC 12 warns falsely (-Wrestrict) about that in
  // optimised builds.
  if (parts.negative) text.insert(text.begin(), '-');
  return text;
}

}  // namespace fpsum::explain
