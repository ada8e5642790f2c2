// SPDX-License-Identifier: MIT
// Exact binary values: the sum before rounding, and its digits in decimal
// and in hexadecimal.
#include "explain/model/exact_value.hpp"

#include <algorithm>
#include <cstdio>

namespace fpsum::explain {

// The sign is copied before the kind is checked, so an infinity or NaN comes back as a zero
// magnitude that keeps only its sign; a finite value is its significand times 2^exponent.
ExactValue exact_from_parts(const decimal::BinaryParts& parts) {
  ExactValue value;
  value.negative = parts.negative;
  if (parts.kind != decimal::BinaryParts::Kind::Finite) return value;
  value.magnitude = ExactMagnitude::from_u128(parts.significand);
  value.exponent = parts.exponent;
  return value;
}

namespace {

// `value`'s magnitude written with the exponent `target` <= value.exponent.
ExactMagnitude aligned(const ExactValue& value, int target) {
  // The shift count value.exponent - target must not be negative. For example, magnitude 5 at
  // exponent 3, aligned to target 0, becomes 40, because 5 * 2^3 = 40 * 2^0.
  ExactMagnitude magnitude = value.magnitude;
  magnitude.shift_left(static_cast<std::size_t>(value.exponent - target));
  return magnitude;
}

}  // namespace

// Both operands are brought to the smaller exponent, which makes the magnitudes integers on one
// scale that can be added or subtracted. For example, 3*2^1 + 1*2^-1 aligns to exponent -1: 3
// shifted by 2 is 12, plus 1 gives 13*2^-1 = 6.5. The result is not normalised, so its magnitude
// may end in zero bits.
ExactValue exact_sum(const ExactValue& a, const ExactValue& b) {
  if (a.is_zero() && b.is_zero()) {
    ExactValue zero;  // -0 only from two negative zeros, as in IEEE addition
    zero.negative = a.negative && b.negative;
    return zero;
  }
  // A zero operand returns the other operand unchanged, with its own exponent and sign.
  if (a.is_zero()) return b;
  if (b.is_zero()) return a;
  // Taking the minimum keeps both shift counts in aligned() non-negative.
  const int exponent = std::min(a.exponent, b.exponent);
  ExactMagnitude left = aligned(a, exponent);
  const ExactMagnitude right = aligned(b, exponent);
  ExactValue sum;
  sum.exponent = exponent;
  if (a.negative == b.negative) {
    left.add(right);
    sum.negative = a.negative;
    sum.magnitude = left;
    return sum;
  }
  // Opposite signs: the larger magnitude keeps its sign; an exact zero is +0.
  if (compare(left, right) >= 0) {
    left.subtract(right);
    sum.negative = a.negative && !left.is_zero();
    sum.magnitude = left;
  } else {
    // Here the right magnitude is strictly larger, so the difference is non-zero and takes b's
    // sign.
    ExactMagnitude difference = right;
    difference.subtract(left);
    sum.negative = b.negative;
    sum.magnitude = difference;
  }
  return sum;
}

// The limb is index / 64 and the bit within it is index % 64. For example, index 70 reads bit 6 of
// limb 1.
bool bit_at(const ExactMagnitude& magnitude, std::size_t index) {
  return ((magnitude.limb(index / 64) >> (index % 64)) & 1) != 0;
}

namespace {

// The decimal digits of an integer, most significant first ("0" for zero).
std::string integer_digits(ExactMagnitude number) {
  // Each division by 10^19, which still fits in 64 bits, yields exactly 19 digits, least
  // significant first and padded with zeros. Only the top chunk's padding is trimmed below. For
  // example, 12345 gives "54321" followed by 14 zeros, which is trimmed and reversed to "12345".
  constexpr std::uint64_t kChunk = 10000000000000000000ull;  // 10^19
  std::string reversed;
  while (!number.is_zero()) {
    std::uint64_t chunk = number.divide_small(kChunk);
    for (int i = 0; i < 19; ++i) {
      reversed.push_back(static_cast<char>('0' + chunk % 10));
      chunk /= 10;
    }
  }
  // A zero number never enters the loop, so reversed is empty and find_last_not_of returns npos.
  const std::size_t significant = reversed.find_last_not_of('0');
  if (significant == std::string::npos) return "0";
  reversed.resize(significant + 1);
  std::reverse(reversed.begin(), reversed.end());
  return reversed;
}

}  // namespace

// Scaling by 5^k turns m * 2^-k into an integer over 10^k, so the last k digits are the fraction.
// For example, 3*2^-2: 3*25 = 75, padded to "075", printed as "0.75". A negative zero prints as
// "-0".
std::string decimal_expansion(const ExactValue& value) {
  ExactMagnitude number = value.magnitude;
  std::size_t fraction_digits = 0;
  if (value.exponent >= 0) {
    number.shift_left(static_cast<std::size_t>(value.exponent));
  } else {
    // m * 2^-k = m * 5^k / 10^k.
    fraction_digits = static_cast<std::size_t>(-value.exponent);
    number.multiply_pow5(static_cast<unsigned>(fraction_digits));
  }
  std::string digits = integer_digits(number);
  // Left padding leaves at least one digit before the point.
  if (digits.size() <= fraction_digits) digits.insert(0, fraction_digits - digits.size() + 1, '0');
  std::string text = value.negative ? "-" : "";
  text += digits.substr(0, digits.size() - fraction_digits);
  std::string fraction = digits.substr(digits.size() - fraction_digits);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

// top is the exponent of the leading bit. The bits below the leading bit are read from the top in
// groups of four, and a short last group is filled with zeros on the right. For example, magnitude
// 3 (binary 11) at exponent 2 has one fraction bit, 1, which reads as 1000, giving "0x1.8p+3".
std::string hex_expansion(const ExactValue& value) {
  if (value.is_zero()) return value.negative ? "-0x0p+0" : "0x0p+0";
  const std::size_t length = value.magnitude.bit_length();
  const long long top = static_cast<long long>(value.exponent) + static_cast<long long>(length) - 1;
  std::string text = value.negative ? "-0x1" : "0x1";
  std::string fraction;
  // The bits after the leading one, four to a digit, zeros padding the end.
  const long long fraction_bits = static_cast<long long>(length) - 1;
  for (long long used = 0; used < fraction_bits; used += 4) {
    unsigned digit = 0;
    for (long long k = 0; k < 4; ++k) {
      const long long index = fraction_bits - 1 - used - k;
      digit = digit * 2 + (index >= 0 && bit_at(value.magnitude, static_cast<std::size_t>(index)) ? 1 : 0);
    }
    fraction.push_back("0123456789abcdef"[digit]);
  }
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  char exponent[24];
  // The "+" flag always writes the exponent's sign, as in "p+3" or "p-4".
  std::snprintf(exponent, sizeof exponent, "p%+lld", top);
  return text + exponent;
}

}  // namespace fpsum::explain
