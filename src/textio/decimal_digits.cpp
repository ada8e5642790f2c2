// The converter's dispatch and the one rounding routine of the number fields.
#include "textio/decimal_digits.hpp"

namespace fpsum::textio {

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

DecimalDigits round_to_digits(const TruncatedDecimal& truncated, int count) {
  DecimalDigits rounded;
  rounded.count = count;
  rounded.exponent = truncated.digits.exponent;
  for (int i = 0; i < count; ++i) rounded.digit[i] = truncated.digits.digit[i];
  const Rest rest =
      count == truncated.digits.count ? truncated.rest : dropped_rest(truncated, count);
  const bool last_odd = ((rounded.digit[count - 1] - '0') & 1) != 0;
  if (rest == Rest::AboveHalf || (rest == Rest::Half && last_odd)) {
    int i = count - 1;
    for (; i >= 0 && rounded.digit[i] == '9'; --i) rounded.digit[i] = '0';
    if (i >= 0) {
      ++rounded.digit[i];
    } else {  // 9...9 became 10...0: one more decimal place
      rounded.digit[0] = '1';
      ++rounded.exponent;
    }
  }
  return rounded;
}

}  // namespace fpsum::textio
