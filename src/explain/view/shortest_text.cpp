// SPDX-License-Identifier: MIT
#include "explain/view/shortest_text.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace fpsum::explain {
namespace {

// The layout into a buffer of 32 characters, which the longest text
// (a sign, 17 digits, a point and "e-324") fits: one string is made at the
// end, since a table of values lays out six of these a row.
struct Layout {
  char text[32];
  std::size_t size = 0;

  void put(char c) { text[size++] = c; }
  void put(const char* from, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) put(from[i]);
  }
  void zeros(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) put('0');
  }
};

void plain(Layout& out, const char* digits, std::size_t count, int exponent) {
  if (exponent < 0) {
    out.put("0.", 2);
    out.zeros(static_cast<std::size_t>(-exponent - 1));
    out.put(digits, count);
    return;
  }
  const auto whole = static_cast<std::size_t>(exponent + 1);
  if (count <= whole) {
    out.put(digits, count);
    out.zeros(whole - count);
    return;
  }
  out.put(digits, whole);
  out.put('.');
  out.put(digits + whole, count - whole);
}

void scientific(Layout& out, const char* digits, std::size_t count, int exponent) {
  out.put(digits[0]);
  if (count > 1) {
    out.put('.');
    out.put(digits + 1, count - 1);
  }
  // e, the sign and at least two digits (at most three: 10^-324 to 10^308),
  // written by hand: snprintf took as long as all the rest of a value.
  out.put('e');
  out.put(exponent < 0 ? '-' : '+');
  const int power = exponent < 0 ? -exponent : exponent;
  if (power >= 100) out.put(static_cast<char>('0' + power / 100));
  out.put(static_cast<char>('0' + power / 10 % 10));
  out.put(static_cast<char>('0' + power % 10));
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
  char digits[24];
  std::size_t count = 0;
  for (std::uint64_t rest = decimal.digits; count == 0 || rest != 0; rest /= 10) {
    digits[count++] = static_cast<char>('0' + rest % 10);
  }
  std::reverse(digits, digits + count);
  Layout out;
  if (decimal.negative) out.put('-');
  if (decimal.exponent >= -4 && decimal.exponent < precision) {
    plain(out, digits, count, decimal.exponent);
  } else {
    scientific(out, digits, count, decimal.exponent);
  }
  return std::string(out.text, out.size);
}

std::string shortest_text(double value) { return text_of(value); }
std::string shortest_text(float value) { return text_of(value); }
std::string shortest_text(Half value) { return text_of(value); }
std::string shortest_text(BFloat16 value) { return text_of(value); }

}  // namespace fpsum::explain
