// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

#include "decimal/binary_parts.hpp"
#include "decimal/decimal_text.hpp"

namespace fpsum::decimal {

// The most significant digits one conversion produces; wider requests are
// refused by the fields (they show asterisks rather than invented digits).
inline constexpr int kMaxSignificantDigits = 120;
// Requests of at most this many digits may take the fast path.
inline constexpr int kFastMaxDigits = 36;

// What lies beyond the last digit kept, in units of that digit.
enum class Rest : unsigned char {
  Zero,       // nothing: the digits are the exact value
  BelowHalf,  // more than zero and less than one half
  Half,       // exactly one half
  AboveHalf,  // more than one half (and less than one)
};

// D0.D1...D(count-1) * 10^exponent with D0 != 0; digits are ASCII.
struct DecimalDigits {
  std::array<char, kMaxSignificantDigits> digit;
  int count = 0;
  int exponent = 0;
};

// The exact decimal value of a finite non-zero binary value, cut (not rounded)
// after `digits.count` significant digits, and what was cut off.
struct TruncatedDecimal {
  DecimalDigits digits;
  Rest rest = Rest::Zero;
};

// The converter. `value` must be Kind::Finite (its sign is ignored) and
// 1 <= count <= kMaxSignificantDigits. Tries the fast path and falls back to
// the exact big-integer path whenever the fast one cannot prove its digits.
TruncatedDecimal truncated_decimal(const BinaryParts& value, int count);

// The exact path alone: big-integer division, always right, slower.
TruncatedDecimal exact_truncated_decimal(const BinaryParts& value, int count);

// The fast path alone: a 192-bit approximation of the power of ten with a
// proven error bound. Returns false, leaving `out` unspecified, when the
// bound cannot decide the digits or the rest.
bool fast_truncated_decimal(const BinaryParts& value, int count, TruncatedDecimal& out);

// Requests of at most this many digits from significands of at most 64 bits
// (binary32, binary64) may take the short path: the scaled value then stays
// below 10^19 < 2^64.
inline constexpr int kShortMaxDigits = 18;

// The same truncated decimal as a 64-bit integer of exactly `count` digits:
// |value| = (digits + rest) * 10^(exponent - count + 1), with
// 10^(count-1) <= digits < 10^count. Sixteen bytes, so that it travels in
// registers between the converter, the rounding and the layout.
struct ShortDecimal {
  std::uint64_t digits = 0;
  int exponent = 0;
  std::int16_t count = 0;  // 0: the short path refused the value
  Rest rest = Rest::Zero;

  bool refused() const { return count == 0; }
};

// The short path: one 64 x 128-bit product with the 128-bit power of five
// (times 2^s), or exact 64-bit arithmetic when the scaled value is an integer or a
// half-integer. Refuses (count 0) when the value or the request is too wide
// or the error bound cannot decide the digits; the caller then takes
// truncated_decimal.
ShortDecimal short_truncated_decimal(const BinaryParts& value, int count);

// `truncated` cut to `count` <= truncated.count digits; the digits cut off
// join the rest. Inline, like round_short: both sit on the hot path of the
// binary32 and binary64 fields.
inline ShortDecimal cut_short(const ShortDecimal& truncated, int count) {
  const int dropped_count = truncated.count - count;
  if (dropped_count == 0) return truncated;
  // One digit is the common case (general fields); a constant divisor
  // becomes a multiplication.
  const std::uint64_t unit = kPowersOfTen64[dropped_count];
  const std::uint64_t kept = dropped_count == 1 ? truncated.digits / 10 : truncated.digits / unit;
  const std::uint64_t dropped = truncated.digits - kept * unit;
  // Rest values in order: Zero, BelowHalf, Half, AboveHalf. Computed
  // without branches, like the rounding that follows.
  const bool inexact = truncated.rest != Rest::Zero;
  const std::uint64_t twice = 2 * dropped;
  const int above = twice > unit ? 1 : 0;
  const int at_half = twice == unit ? 1 : 0;
  const int nonzero = ((dropped != 0) | inexact) ? 1 : 0;
  // below half: Zero or BelowHalf; at half: Half, or AboveHalf if inexact;
  // above half: AboveHalf.
  const int code = above * 3 + at_half * (2 + (inexact ? 1 : 0)) + (1 - above - at_half) * nonzero;
  const auto rest = static_cast<Rest>(code);
  return {kept, truncated.exponent, static_cast<std::int16_t>(count), rest};
}

// `truncated` rounded to `count` <= truncated.count digits, to nearest with
// ties to even; a carry out of the first digit raises the exponent. The
// result's rest is Zero. Written without branches on the digits: whether a
// value rounds up is as good as random.
inline ShortDecimal round_short(const ShortDecimal& truncated, int count) {
  const ShortDecimal cut = cut_short(truncated, count);
  const bool odd = (cut.digits & 1) != 0;
  const bool up = (cut.rest == Rest::AboveHalf) | ((cut.rest == Rest::Half) & odd);
  std::uint64_t digits = cut.digits + (up ? 1 : 0);
  const bool carry = digits == kPowersOfTen64[count];  // 9...9 became 10...0
  digits = carry ? kPowersOfTen64[count - 1] : digits;
  return {digits, cut.exponent + (carry ? 1 : 0), cut.count, Rest::Zero};
}

// The decimal exponent of round_short(truncated, count). With one digit to
// drop, the usual case of a general field, it is found without rounding:
// the first digit carries exactly when the digits are at least
// 10^(count+1) - 5, that is the kept ones all nines and a dropped digit of
// 5 or more (a tie rounds the odd 9...9 up too).
inline int rounded_exponent_short(const ShortDecimal& truncated, int count) {
  if (truncated.count != count + 1) return round_short(truncated, count).exponent;
  return truncated.exponent + (truncated.digits >= kPowersOfTen64[count + 1] - 5 ? 1 : 0);
}

// The rounding routine of the general path: rounds `truncated` in place to
// `count` <= truncated.digits.count significant digits, to nearest with ties
// to even; a carry out of the first digit raises the exponent. Returns the
// digits.
const DecimalDigits& round_digits(TruncatedDecimal& truncated, int count);

// The decimal exponent that round_digits(truncated, count) would give,
// without changing the digits.
int rounded_exponent(const TruncatedDecimal& truncated, int count);

// floor(power * log10(2)) for |power| <= 20000.
constexpr int floor_log10_pow2(int power) {
  // log10(2) * 2^32, rounded down: over the range the product errs by less
  // than 2^-21, far less than the distance (over 2^-16) of power*log10(2)
  // from the nearest integer for every non-zero power in the range.
  constexpr std::int64_t kLog10Two = 1292913986;
  return static_cast<int>((power * kLog10Two) >> 32);  // arithmetic shift: floor
}

// floor(log10 |value|) is this or one more, since |value| lies in
// [2^(top-1), 2^top) for a finite non-zero value.
inline int decimal_exponent_estimate(const BinaryParts& value) {
  return floor_log10_pow2(bit_length(value.significand) + value.exponent - 1);
}

}  // namespace fpsum::decimal
