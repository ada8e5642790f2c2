// SPDX-License-Identifier: MIT
// The converter's dispatch and the rounding routine of its general path.
#include "decimal/decimal_digits.hpp"

namespace fpsum::decimal {

TruncatedDecimal truncated_decimal(const BinaryParts& value, int count) {
  TruncatedDecimal result;
  if (!fast_truncated_decimal(value, count, result)) result = exact_truncated_decimal(value, count);
  return result;
}

namespace {

// Whether the part cut off behind digit `first_dropped` reaches beyond the
// half-way point, sits exactly on it, or stays below it.
Rest dropped_rest(const TruncatedDecimal& truncated, int first_dropped) {
  const DecimalDigits& digits = truncated.digits;
  const char lead = digits.digit[first_dropped];
  bool tail_zero = truncated.rest == Rest::Zero;
  for (int i = first_dropped + 1; tail_zero && i < digits.count; ++i) {
    tail_zero = digits.digit[i] == '0';
  }
  if (lead > '5') return Rest::AboveHalf;
  if (lead == '5') return tail_zero ? Rest::Half : Rest::AboveHalf;
  return (lead == '0' && tail_zero) ? Rest::Zero : Rest::BelowHalf;
}

}  // namespace

namespace {

bool rounds_up(const TruncatedDecimal& truncated, int count) {
  const Rest rest =
      count == truncated.digits.count ? truncated.rest : dropped_rest(truncated, count);
  const bool last_odd = ((truncated.digits.digit[count - 1] - '0') & 1) != 0;
  return rest == Rest::AboveHalf || (rest == Rest::Half && last_odd);
}

}  // namespace

int rounded_exponent(const TruncatedDecimal& truncated, int count) {
  const DecimalDigits& digits = truncated.digits;
  if (!rounds_up(truncated, count)) return digits.exponent;
  for (int i = 0; i < count; ++i) {
    if (digits.digit[i] != '9') return digits.exponent;
  }
  return digits.exponent + 1;
}

const DecimalDigits& round_digits(TruncatedDecimal& truncated, int count) {
  const bool up = rounds_up(truncated, count);
  DecimalDigits& digits = truncated.digits;
  digits.count = count;
  truncated.rest = Rest::Zero;
  if (!up) return digits;
  int i = count - 1;
  for (; i >= 0 && digits.digit[i] == '9'; --i) digits.digit[i] = '0';
  if (i >= 0) {
    ++digits.digit[i];
  } else {  // 9...9 became 10...0: one more decimal place
    digits.digit[0] = '1';
    ++digits.exponent;
  }
  return digits;
}

}  // namespace fpsum::decimal
