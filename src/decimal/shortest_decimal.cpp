// SPDX-License-Identifier: MIT
// Shortest round-trip digits. A decimal of n digits reads back to the value
// exactly when it lies in the value's rounding interval, which contains the
// value; so if any n-digit decimal reads back, the n-digit decimal next to
// the value on that side (its truncation, or the truncation plus one unit)
// does, and so does every longer length. The length is found by bisection,
// testing those two candidates by reading them back.
#include "decimal/shortest_decimal.hpp"

#include <bit>

#include "decimal/ascii_digits.hpp"
#include "decimal/decimal.hpp"
#include "decimal/decimal_to_nearest.hpp"
#include "decimal/small_binary_parts.hpp"

namespace fpsum::decimal {
namespace {

using u64 = std::uint64_t;

// The value's first `count` digits, cut, and what lies beyond them.
ShortDecimal truncate(const BinaryParts& parts, int count) {
  const ShortDecimal fast = short_truncated_decimal(parts, count);
  if (!fast.refused()) return fast;
  const TruncatedDecimal exact = truncated_decimal(parts, count);
  return {digits_value(exact.digits.digit.data(), exact.digits.count), exact.digits.exponent,
          static_cast<std::int16_t>(count), exact.rest};
}

bool reads_back(const DecimalNumber& number, double value) {
  double read = 0;
  return decimal_to_binary64(number, read) && std::bit_cast<u64>(read) == std::bit_cast<u64>(value);
}
template <class T>
bool reads_back(const DecimalNumber& number, T value) {
  T read{};
  return decimal_to_nearest(number, read) && FloatTraits<T>::to_bits(read) == FloatTraits<T>::to_bits(value);
}

// A candidate of `count` digits; digits may have carried to 10^count.
ShortestDecimal candidate(u64 digits, int count, int exponent) {
  if (digits == kPowersOfTen64[count]) return {false, digits / 10, count, exponent + 1};
  return {false, digits, count, exponent};
}

template <class T>
bool candidate_reads_back(const ShortestDecimal& c, T magnitude) {
  DecimalNumber number;
  number.head = c.digits;
  number.digit_count = c.count;
  number.exponent = c.exponent - c.count + 1;
  return reads_back(number, magnitude);
}

// The n-digit decimals on either side of the value, and where the value
// lies between them.
struct Neighbours {
  ShortestDecimal below, above;
  Rest rest;  // of the value beyond `below`
};

Neighbours neighbours(const ShortDecimal& full, int count) {
  const ShortDecimal cut = cut_short(full, count);
  const u64 above = cut.digits + (cut.rest == Rest::Zero ? 0 : 1);
  return {candidate(cut.digits, count, cut.exponent), candidate(above, count, cut.exponent), cut.rest};
}

template <class T>
bool some_reads_back(const Neighbours& n, T magnitude) {
  return candidate_reads_back(n.below, magnitude) || candidate_reads_back(n.above, magnitude);
}

// The nearer of two candidates that both read back; on a tie the even one.
const ShortestDecimal& nearer(const Neighbours& n) {
  if (n.rest == Rest::BelowHalf) return n.below;
  if (n.rest == Rest::AboveHalf) return n.above;
  return (n.below.digits & 1) == 0 ? n.below : n.above;
}

ShortestDecimal without_trailing_zeros(ShortestDecimal d) {
  while (d.count > 1 && d.digits % 10 == 0) {
    d.digits /= 10;
    --d.count;
  }
  return d;
}

// Digits that every decimal keeps through the format and back: floor((p - 1)
// log10 2). A value that some decimal of at most this many digits reads back
// to lies within half a unit of that decimal's last digit (half its
// spacing is wider than the value's rounding interval), so that decimal is
// the value rounded to this many digits, padded with zeros.
template <class T>
constexpr int kSafeDigits = (FloatTraits<T>::kPrecision - 1) * 30103 / 100000;

template <class T>
ShortestDecimal shortest_of(const BinaryParts& parts, T magnitude) {
  if (parts.kind != BinaryParts::Kind::Finite) return {parts.negative, 0, 1, 0};
  constexpr int kFull = kRoundTripDigits<T>;
  const ShortDecimal full = truncate(parts, kFull);
  // The common case, a normal value typed with few digits: its rounding to
  // the safe length reads back, and without its zeros it is the shortest. (A
  // subnormal has fewer than p bits, and a rounding interval too wide for
  // the argument.)
  const Neighbours safe = neighbours(full, kSafeDigits<T>);
  const bool normal = bit_length(parts.significand) == FloatTraits<T>::kPrecision;
  if (normal && candidate_reads_back(nearer(safe), magnitude)) {
    ShortestDecimal result = without_trailing_zeros(nearer(safe));
    result.negative = parts.negative;
    return result;
  }
  int low = normal ? kSafeDigits<T> + 1 : 1, high = kFull;  // kFull digits always read back
  while (low < high) {
    const int middle = (low + high) / 2;
    if (some_reads_back(neighbours(full, middle), magnitude)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  const Neighbours n = neighbours(full, low);
  const bool below = candidate_reads_back(n.below, magnitude);
  const bool above = candidate_reads_back(n.above, magnitude);
  ShortestDecimal result = below && above ? nearer(n) : below ? n.below : n.above;
  result.negative = parts.negative;
  return without_trailing_zeros(result);
}

template <class T>
T magnitude_of(T value) {
  using Traits = FloatTraits<T>;
  using Bits = typename Traits::Bits;
  const Bits sign = static_cast<Bits>(Bits{1} << (8 * sizeof(Bits) - 1));
  return Traits::from_bits(static_cast<Bits>(Traits::to_bits(value) & ~sign));
}

template <class T>
ShortestDecimal shortest(T value, const BinaryParts& parts) {
  return shortest_of(parts, magnitude_of(value));
}

}  // namespace

ShortestDecimal shortest_decimal(double value) { return shortest(value, binary_parts(RealValue{value})); }
ShortestDecimal shortest_decimal(float value) { return shortest(value, binary_parts(RealValue{value})); }
ShortestDecimal shortest_decimal(Half value) { return shortest(value, binary_parts(value)); }
ShortestDecimal shortest_decimal(BFloat16 value) { return shortest(value, binary_parts(value)); }

}  // namespace fpsum::decimal
