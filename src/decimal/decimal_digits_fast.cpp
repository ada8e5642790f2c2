// SPDX-License-Identifier: MIT
// The fast path of the converter. |value| * 10^s, with s chosen so that the
// integer part has the requested digits, is either
//  - an integer or half-integer: then it is computed exactly in 128 bits, or
//  - neither: then m * (192-bit approximation of 10^s) brackets it in an
//    interval [P, P + 2m) narrower than a half unit of the last digit; when
//    the integer part and the half-unit bit agree at both ends of the
//    interval, the digits and the rest are proven. Otherwise the caller
//    takes the exact path (about once in 2^70 random values).
#include <array>
#include <cstdint>

#include "decimal/decimal_digits.hpp"
#include "decimal/decimal_text.hpp"
#include "decimal/odd_divisor.hpp"
#include "decimal/pow10_table.hpp"

namespace fpsum::decimal {
namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr int kMaxExactFivePower = 55;  // 5^55 < 2^128
constexpr int kMaxDividingFivePower = 48;  // 5^49 > 2^113 > any significand

constexpr auto kPow5 = [] {
  std::array<u128, kMaxExactFivePower + 1> table{};
  table[0] = 1;
  for (std::size_t k = 1; k < table.size(); ++k) table[k] = table[k - 1] * 5;
  return table;
}();

constexpr auto kPow10 = [] {
  std::array<u128, 39> table{};
  table[0] = 1;
  for (std::size_t k = 1; k < table.size(); ++k) table[k] = table[k - 1] * 10;
  return table;
}();

constexpr auto kFiveDivisors = [] {
  std::array<OddDivisor<u128>, kMaxDividingFivePower + 1> table{};
  for (std::size_t k = 0; k < table.size(); ++k) table[k] = odd_divisor(kPow5[k]);
  return table;
}();

// The value scaled to an integer part of `count` (or count + 1) digits.
struct Scaled {
  u128 integer;
  Rest rest;
};

// The value scaled, V = m * 2^e * 10^s, lies in [10^(count-1), 10^(count+1))
// (the exponent estimate is floor(log10 |value|) or one less), so with
// count <= kFastMaxDigits, 2V < 2 * 10^37 < 2^125: every integer the steps
// below form fits in 128 bits.
static_assert(kFastMaxDigits <= 36 && kPow10[37] < u128{1} << 124, "2V < 2 * 10^37 < 2^125");

// Is 2V = 2 * m * 2^e * 10^s an integer? When it is, `doubled` receives it.
bool doubled_scaled(u128 m, int e, int s, u128& doubled) {
  const int zeros = std::countr_zero(static_cast<u64>(m)) +
                    (static_cast<u64>(m) == 0 ? std::countr_zero(static_cast<u64>(m >> 64)) : 0);
  const u128 odd = m >> zeros;
  const int twos = zeros + e + s + 1;
  if (twos < 0) return false;  // odd * 5^|s| or odd / 5^|s| over 2^-twos
  u128 base;
  if (s >= 0) {  // 5^s <= 2V < 2^125 < 5^54: within the table, and the product fits
    base = odd * kPow5[s];
  } else {
    if (-s > kMaxDividingFivePower) return false;
    if (!kFiveDivisors[-s].divides(odd, base)) return false;
  }
  doubled = base << twos;
  return true;
}

using Wide = std::array<u64, 5>;  // 320 bits, least significant limb first

// m * power; the first row is written out because binary32 and binary64
// significands never need the second.
inline Wide multiply(u128 m, const u64 (&power)[3]) {
  const auto low = static_cast<u64>(m);
  const u128 p0 = static_cast<u128>(low) * power[0];
  const u128 p1 = static_cast<u128>(low) * power[1];
  const u128 p2 = static_cast<u128>(low) * power[2];
  Wide product{};
  product[0] = static_cast<u64>(p0);
  u128 sum = (p0 >> 64) + static_cast<u64>(p1);
  product[1] = static_cast<u64>(sum);
  sum = (sum >> 64) + (p1 >> 64) + static_cast<u64>(p2);
  product[2] = static_cast<u64>(sum);
  product[3] = static_cast<u64>((sum >> 64) + (p2 >> 64));
  const auto high = static_cast<u64>(m >> 64);
  if (high != 0) {
    u64 carry = 0;
    for (int i = 0; i < 3; ++i) {
      const u128 row = static_cast<u128>(high) * power[i] + product[1 + i] + carry;
      product[1 + i] = static_cast<u64>(row);
      carry = static_cast<u64>(row >> 64);
    }
    product[4] = carry;
  }
  return product;
}

inline Wide plus(const Wide& x, u128 addend) {
  Wide sum = x;
  u64 carry = 0;
  for (int i = 0; i < 5; ++i) {
    const u64 part = i < 2 ? static_cast<u64>(addend >> (64 * i)) : 0;
    const u128 total = static_cast<u128>(sum[i]) + part + carry;
    sum[i] = static_cast<u64>(total);
    carry = static_cast<u64>(total >> 64);
  }
  return sum;
}

// floor(x / 2^shift), 0 < shift <= 256, for an x below 2^(shift + 128).
inline u128 bits_above(const Wide& x, int shift) {
  const int index = shift / 64;
  const int offset = shift % 64;
  auto limb = [&x](int i) { return i < 5 ? x[i] : u64{0}; };
  const u128 low = limb(index) | (static_cast<u128>(limb(index + 1)) << 64);
  return offset == 0 ? low : (low >> offset) | (static_cast<u128>(limb(index + 2)) << (128 - offset));
}

// The decimal exponents of binary32/64/128 values put every scale s =
// count - 1 - estimate the fast path meets inside the table.
static_assert(kPow10Min <= -floor_log10_pow2(16383) && kPow10Max >= kFastMaxDigits - 1 - floor_log10_pow2(-16494));

// m * 2^e * 10^s bracketed by the table entry, for values that are not
// half-integers once scaled.
bool approximate_scaled(u128 m, int e, int s, Scaled& out) {
  const Pow10Approx& power = pow10_approx(s);
  // exact * 2^-(e + E) lies in [product, product + 2m) because the table's
  // mantissa is below the true one by less than 2. The product is at least
  // 2^191 m and 2V below 2^125, which puts the half bit at 67 or above. It
  // passes 256 only for few digits of a wide significand (at most 14 of a
  // binary128 one, which the fields never ask for): the exact path takes
  // those.
  const int half_bit = -(e + power.binary_exponent) - 1;
  if (half_bit > 256) return false;
  const Wide low = multiply(m, power.mantissa);
  const Wide high = plus(low, 2 * m - 1);
  const u128 low_halves = bits_above(low, half_bit);
  const u128 high_halves = bits_above(high, half_bit);
  if (low_halves != high_halves) return false;  // a digit or half boundary inside
  out = {low_halves >> 1, (low_halves & 1) != 0 ? Rest::AboveHalf : Rest::BelowHalf};
  return true;
}

// Drops the last digit of `scaled` into its rest.
void drop_last_digit(Scaled& scaled) {
  int digit = 0;
  if (scaled.integer >> 64 == 0) {  // 64-bit division is much cheaper
    const auto narrow = static_cast<u64>(scaled.integer);
    digit = static_cast<int>(narrow % 10);
    scaled.integer = narrow / 10;
  } else {
    const u128 quotient = scaled.integer / 10;
    digit = static_cast<int>(scaled.integer - quotient * 10);
    scaled.integer = quotient;
  }
  const bool exact = scaled.rest == Rest::Zero;
  if (digit < 5) {
    scaled.rest = (digit == 0 && exact) ? Rest::Zero : Rest::BelowHalf;
  } else {
    scaled.rest = (digit == 5 && exact) ? Rest::Half : Rest::AboveHalf;
  }
}

void write_digits(u128 value, int count, char* out) {
  if (value >> 64 == 0) {
    write_decimal(static_cast<u64>(value), count, out);
    return;
  }
  constexpr u64 kTenPow18 = 1000000000000000000ull;
  const u128 high = value / kTenPow18;  // value < 10^36: high < 10^18
  write_decimal(static_cast<u64>(value - high * kTenPow18), 18, out + count - 18);
  write_decimal(static_cast<u64>(high), count - 18, out);
}

}  // namespace

bool fast_truncated_decimal(const BinaryParts& value, int count, TruncatedDecimal& out) {
  if (count > kFastMaxDigits) return false;
  const u128 m = value.significand;
  const int e = value.exponent;
  const int estimate = decimal_exponent_estimate(value);
  const int scale = count - 1 - estimate;
  Scaled scaled{};
  u128 doubled = 0;
  if (doubled_scaled(m, e, scale, doubled)) {
    scaled = {doubled >> 1, (doubled & 1) != 0 ? Rest::Half : Rest::Zero};
  } else if (!approximate_scaled(m, e, scale, scaled)) {
    return false;
  }
  // count digits, or one more to drop (see the bound on V above).
  int exponent = estimate;
  if (scaled.integer >= kPow10[count]) {
    drop_last_digit(scaled);
    ++exponent;
  }
  write_digits(scaled.integer, count, out.digits.digit.data());
  out.digits.count = count;
  out.digits.exponent = exponent;
  out.rest = scaled.rest;
  return true;
}

}  // namespace fpsum::decimal
