// SPDX-License-Identifier: MIT
#include "explain/view/shortest_text.hpp"

#include <bit>
#include <cstdint>
#include <cstdio>

namespace fpsum::explain {
namespace {

// Built by appending: GCC 12 warns falsely (-Wrestrict) about the
// concatenation of temporaries here.
std::string plain(const std::string& digits, int exponent) {
  std::string text;
  if (exponent < 0) {
    text.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    return text;
  }
  const auto whole = static_cast<std::size_t>(exponent + 1);
  if (digits.size() <= whole) return text.append(digits).append(whole - digits.size(), '0');
  return text.append(digits, 0, whole).append(".").append(digits, whole);
}

std::string scientific(const std::string& digits, int exponent) {
  char power[16];
  std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  std::string text(1, digits[0]);
  if (digits.size() > 1) text.append(".").append(digits, 1);
  return text.append(power);
}

// Infinities and NaNs by their bits; an empty text for finite values.
template <class Bits>
std::string special_text(Bits bits, int fraction_bits, int exponent_bits) {
  const Bits exponent_field = static_cast<Bits>(((Bits{1} << exponent_bits) - 1) << fraction_bits);
  if ((bits & exponent_field) != exponent_field) return "";
  const bool negative = (bits >> (fraction_bits + exponent_bits)) != 0;
  const bool nan = (bits & ((Bits{1} << fraction_bits) - 1)) != 0;
  return std::string(negative ? "-" : "") + (nan ? "nan" : "inf");
}

template <class T>
std::string text_of(T value) {
  using Traits = FloatTraits<T>;
  const std::string special = special_text(Traits::to_bits(value), Traits::kFractionBits, Traits::kExponentBits);
  if (!special.empty()) return special;
  return shortest_layout(decimal::shortest_decimal(value), decimal::kRoundTripDigits<T>);
}

}  // namespace

std::string shortest_layout(const decimal::ShortestDecimal& decimal, int precision) {
  const std::string digits = std::to_string(decimal.digits);
  const bool use_plain = decimal.exponent >= -4 && decimal.exponent < precision;
  std::string text = decimal.negative ? "-" : "";
  return text.append(use_plain ? plain(digits, decimal.exponent) : scientific(digits, decimal.exponent));
}

std::string shortest_text(double value) { return text_of(value); }
std::string shortest_text(float value) { return text_of(value); }
std::string shortest_text(Half value) { return text_of(value); }
std::string shortest_text(BFloat16 value) { return text_of(value); }

}  // namespace fpsum::explain
