// SPDX-License-Identifier: MIT
// Decimal long division of two exact binary values: both are scaled by
// powers of two and five into integers R and D with 1 <= R / D < 10 times
// a known power of ten, and each digit is then the number of times D goes
// into R.
#include "explain/model/exact_quotient.hpp"

#include <cmath>

namespace fpsum::explain {
namespace {

// floor(log10(2^power)), near enough: the scaling below corrects it by
// one or two either way.
int decimal_exponent_guess(long power) { return static_cast<int>(std::floor(static_cast<double>(power) * 0.30102999566398120)); }

void multiply_by_ten(ExactMagnitude& value) { value.multiply_small(10); }

// How many times `divisor` goes into `remainder` (at most 9 here), taken out.
char next_digit(ExactMagnitude& remainder, const ExactMagnitude& divisor) {
  char digit = '0';
  while (compare(remainder, divisor) >= 0) {
    remainder.subtract(divisor);
    ++digit;
  }
  return digit;
}

// Adds one unit to the last digit; a carry out of the first digit gives
// "1000..." with one more power of ten, the length kept.
void round_up(SignificantDecimal& decimal) {
  std::string& digits = decimal.digits;
  std::size_t at = digits.size();
  while (at > 0 && digits[at - 1] == '9') digits[--at] = '0';
  if (at > 0) {
    ++digits[at - 1];
    return;
  }
  digits.insert(digits.begin(), '1');
  digits.pop_back();
  ++decimal.exponent;
}

}  // namespace

SignificantDecimal significant_quotient(const ExactValue& numerator, const ExactValue& denominator, int count) {
  SignificantDecimal result;
  if (numerator.is_zero()) return result;
  result.negative = numerator.negative != denominator.negative;
  ExactMagnitude remainder = numerator.magnitude;
  ExactMagnitude divisor = denominator.magnitude;
  // value = (R / D) * 2^twos; divided by 10^t it is (R / D) * 2^(twos - t) / 5^t.
  const long twos = static_cast<long>(numerator.exponent) - denominator.exponent;
  int t = decimal_exponent_guess(static_cast<long>(remainder.bit_length()) - static_cast<long>(divisor.bit_length()) + twos);
  if (t >= 0) {
    divisor.multiply_pow5(static_cast<unsigned>(t));
  } else {
    remainder.multiply_pow5(static_cast<unsigned>(-t));
  }
  const long shift = twos - t;
  if (shift >= 0) {
    remainder.shift_left(static_cast<std::size_t>(shift));
  } else {
    divisor.shift_left(static_cast<std::size_t>(-shift));
  }
  while (compare(remainder, divisor) < 0) {
    multiply_by_ten(remainder);
    --t;
  }
  for (;;) {
    ExactMagnitude tenfold = divisor;
    multiply_by_ten(tenfold);
    if (compare(remainder, tenfold) < 0) break;
    divisor = tenfold;
    ++t;
  }
  result.exponent = t;
  result.digits.clear();
  for (int i = 0; i < count; ++i) {
    if (i > 0) multiply_by_ten(remainder);
    result.digits.push_back(next_digit(remainder, divisor));
  }
  result.exact = remainder.is_zero();
  // What is left, against half a unit of the last digit.
  ExactMagnitude twice = remainder;
  twice.shift_left(1);
  const int order = compare(twice, divisor);
  if (order > 0 || (order == 0 && (result.digits.back() - '0') % 2 == 1)) round_up(result);
  return result;
}

}  // namespace fpsum::explain
