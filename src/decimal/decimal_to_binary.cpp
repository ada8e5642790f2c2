// SPDX-License-Identifier: MIT
// Decimal to binary64 / binary128, correctly rounded.
//
// Stage 1 (fast): the significand W (at most 54 digits, three 64-bit limbs)
// times a 128-bit approximation of 5^q gives the value to about 120 bits
// together with a bound on its error. When the whole error interval lies on
// one side of the rounding point, the rounding is decided.
// Stage 2 (exact): otherwise the value lies within the error of the halfway
// point between the two candidates, and an exact big-integer comparison of
// W * 10^q with that halfway point decides.
#include "decimal/decimal_to_binary.hpp"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "decimal/ascii_digits.hpp"
#include "decimal/big_uint.hpp"
#include "decimal/power_of_five.hpp"
#include "decimal/short_to_binary64.hpp"

namespace fpsum::decimal {
namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;
template <std::size_t N>
using Limbs = std::array<u64, N>;  // least significant first

struct Binary64Format {
  static constexpr int kKeptDigits = kKeptDigitsSingleDouble;
  static constexpr int kPrecision = 53;
  static constexpr int kMinExponent = -1022;
  static constexpr int kMaxBiased = 2047;
  static constexpr int kZeroAtOrBelow = -324;     // digits + q: below half the least subnormal
  static constexpr int kOverflowAtOrAbove = 309;  // digits - 1 + q: above the largest finite
  static constexpr std::size_t kExactLimbs = 20;  // W * 5^q < 2^1024, 2^54 * 5^350 < 2^867
};

struct Binary128Format {
  static constexpr int kKeptDigits = kKeptDigitsQuad;
  static constexpr int kPrecision = 113;
  static constexpr int kMinExponent = -16382;
  static constexpr int kMaxBiased = 32767;
  static constexpr int kZeroAtOrBelow = -4966;
  static constexpr int kOverflowAtOrAbove = 4933;
  static constexpr std::size_t kExactLimbs = 192;  // W * 5^q < 2^11510, 2^114 * 5^5019 < 2^11770
};

enum class Rounding : unsigned char { Down, Up, Undecided };

// The value is mantissa * 2^ulp_exponent rounded down to the format's grid,
// and `rounding` says whether to add one unit (Undecided: stage 2 decides).
struct Candidate {
  u128 mantissa;
  std::int64_t ulp_exponent;
  Rounding rounding;
};

u64 digits_value(const DecimalNumber& number, int from, int to) {
  return decimal::digits_value(number.digits.data() + from, to - from);
}

constexpr u64 kTenPow19 = 10'000'000'000'000'000'000ull;

// W as three limbs, for 20 to 54 digits (< 2^180).
Limbs<3> significand_limbs(const DecimalNumber& number) {
  const int n = number.digit_count;
  const u128 low38 = static_cast<u128>(digits_value(number, n > 38 ? n - 38 : 0, n - 19)) * kTenPow19 +
                     digits_value(number, n - 19, n);
  if (n <= 38) return {static_cast<u64>(low38), static_cast<u64>(low38 >> 64), 0};
  // W = head * 10^38 + low38, 10^38 = 10^19 * 10^19
  const u128 head_times = static_cast<u128>(digits_value(number, 0, n - 38)) * kTenPow19;
  const u128 part0 = static_cast<u128>(static_cast<u64>(head_times)) * kTenPow19;
  const u128 part1 = (head_times >> 64) * kTenPow19;
  const u128 sum0 = static_cast<u128>(static_cast<u64>(part0)) + static_cast<u64>(low38);
  const u128 sum1 = (part0 >> 64) + static_cast<u64>(part1) + (low38 >> 64) + (sum0 >> 64);
  return {static_cast<u64>(sum0), static_cast<u64>(sum1), static_cast<u64>((part1 >> 64) + (sum1 >> 64))};
}

template <std::size_t N>
void shift_left(Limbs<N>& value, int bits) {
  if (bits == 0) return;
  for (std::size_t i = N; i-- > 1;) value[i] = (value[i] << bits) | (value[i - 1] >> (64 - bits));
  value[0] <<= bits;
}

template <std::size_t N>
Limbs<N + 2> multiply(const Limbs<N>& a, u128 b) {
  Limbs<N + 2> result{};
  const u64 b0 = static_cast<u64>(b), b1 = static_cast<u64>(b >> 64);
  u64 carry = 0;
  for (std::size_t i = 0; i < N; ++i) {
    const u128 step = static_cast<u128>(a[i]) * b0 + carry;
    result[i] = static_cast<u64>(step);
    carry = static_cast<u64>(step >> 64);
  }
  result[N] = carry;
  carry = 0;
  for (std::size_t i = 0; i < N; ++i) {
    const u128 step = static_cast<u128>(a[i]) * b1 + result[i + 1] + carry;
    result[i + 1] = static_cast<u64>(step);
    carry = static_cast<u64>(step >> 64);
  }
  result[N + 1] = carry;
  return result;
}

// Stage 1 for W in N limbs (top limb not zero) and 10^q.
//
// With W' = W << s (top bit set) and 5^q = (T + d) 2^t, 0 <= d < kPowerOfFiveError,
// the product P = W' T is short of the true W' 5^q 2^-t by W' d, less than
// kPowerOfFiveError units of the limb above W'. Only the top 128 bits of P
// are examined, in those units; the bits below count as one more unit.
template <class Format, std::size_t N>
Candidate fast_candidate(Limbs<N> w, int q, bool truncated) {
  constexpr int kPrecision = Format::kPrecision;
  constexpr std::int64_t kLeastUlp = Format::kMinExponent - kPrecision + 1;
  const int shift = std::countl_zero(w[N - 1]);
  shift_left(w, shift);
  const PowerOfFive power = power_of_five(q);
  Limbs<N + 2> product = multiply(w, power.significand);
  int normalizing = 0;
  if ((product[N + 1] >> 63) == 0) {
    shift_left(product, 1);
    normalizing = 1;
  }
  const std::int64_t top_exponent =
      std::int64_t{64 * (N + 2) - 1} + power.binary_exponent + q - shift - normalizing;
  const std::int64_t kept = top_exponent >= Format::kMinExponent
                                ? kPrecision
                                : kPrecision - (Format::kMinExponent - top_exponent);
  if (kept < -1) return {0, kLeastUlp, Rounding::Down};  // below a quarter of the least subnormal
  if (kept == -1) return {0, kLeastUlp, Rounding::Undecided};

  const u128 top = (static_cast<u128>(product[N + 1]) << 64) | product[N];
  bool low_bits = false;
  for (std::size_t i = 0; i < N; ++i) low_bits |= product[i] != 0;
  const int rest_bits = 128 - static_cast<int>(kept);  // 15..128
  const u128 mantissa = rest_bits == 128 ? 0 : top >> rest_bits;
  const u128 rest = rest_bits == 128 ? top : top & ((u128{1} << rest_bits) - 1);
  const u128 half = u128{1} << (rest_bits - 1);
  const std::int64_t ulp_exponent = top_exponent - kept + 1;

  Rounding rounding;
  if (power.exact) {
    if (rest != half || low_bits) {
      rounding = rest < half ? Rounding::Down : Rounding::Up;
    } else {
      rounding = truncated || (mantissa & 1) != 0 ? Rounding::Up : Rounding::Down;
    }
  } else {
    // True rest lies in [rest, rest + 2 * error + 1) units (the 2 from normalizing).
    constexpr u128 kSlack = 2 * kPowerOfFiveError + 1;
    rounding = rest < half - kSlack ? Rounding::Down : rest > half ? Rounding::Up : Rounding::Undecided;
  }
  return {mantissa, ulp_exponent, rounding};
}

// Stage 1 for more than 19 digits, in as many limbs as W needs. Binary64
// keeps at most 38 digits (W below 2^127): never a third limb.
template <class Format>
Candidate long_candidate(const DecimalNumber& number, int q) {
  const Limbs<3> w = significand_limbs(number);
  if constexpr (Format::kKeptDigits > 38) {
    if (w[2] != 0) return fast_candidate<Format, 3>(w, q, number.truncated);
  }
  if (w[1] != 0) return fast_candidate<Format, 2>({w[0], w[1]}, q, number.truncated);
  return fast_candidate<Format, 1>({w[0]}, q, number.truncated);
}
static_assert(Binary64Format::kKeptDigits <= 38);

template <class Big>
Big digits_as_big(const DecimalNumber& number) {
  if (number.digit_count <= DecimalNumber::kHeadDigits) return Big(number.head);
  Big value;
  for (int from = 0; from < number.digit_count; from += 19) {
    const int to = from + 19 < number.digit_count ? from + 19 : number.digit_count;
    u64 scale = 1;
    for (int i = from; i < to; ++i) scale *= 10;
    value.multiply_add(scale, digits_value(number, from, to));
  }
  return value;
}

// Stage 2: compares W * 10^q with the halfway point (2m + 1) * 2^(ulp_exponent - 1)
// exactly, powers of two cancelled, and returns m or m + 1.
template <class Format>
u128 decide_exactly(const DecimalNumber& number, u128 mantissa, std::int64_t ulp_exponent) {
  using Big = BigUint<Format::kExactLimbs>;
  Big value = digits_as_big<Big>(number);
  Big halfway = Big::from_u128(2 * mantissa + 1);
  const std::int64_t value_twos = number.exponent;
  const std::int64_t halfway_twos = ulp_exponent - 1;
  if (number.exponent >= 0) {
    value.multiply_pow5(static_cast<unsigned>(number.exponent));
  } else {
    halfway.multiply_pow5(static_cast<unsigned>(-number.exponent));
  }
  if (value_twos > halfway_twos) {
    value.shift_left(static_cast<std::size_t>(value_twos - halfway_twos));
  } else {
    halfway.shift_left(static_cast<std::size_t>(halfway_twos - value_twos));
  }
  const int order = compare(value, halfway);
  if (order != 0) return order < 0 ? mantissa : mantissa + 1;
  return number.truncated || (mantissa & 1) != 0 ? mantissa + 1 : mantissa;
}

// The magnitude's bits (sign excluded), or nothing on overflow.
template <class Format>
std::optional<u128> round_decimal(const DecimalNumber& number) {
  if (number.digit_count == 0) return u128{0};
  const std::int64_t digits = number.digit_count;
  if (digits + number.exponent <= Format::kZeroAtOrBelow) return u128{0};
  if (digits - 1 + number.exponent >= Format::kOverflowAtOrAbove) return std::nullopt;

  const int q = static_cast<int>(number.exponent);
  Candidate candidate;
  if (digits <= 19) {  // the common case, without the general limb split
    candidate = fast_candidate<Format, 1>({number.head}, q, number.truncated);
  } else {
    candidate = long_candidate<Format>(number, q);
  }
  u128 mantissa = candidate.mantissa;
  if (candidate.rounding == Rounding::Up) {
    ++mantissa;
  } else if (candidate.rounding == Rounding::Undecided) {
    mantissa = decide_exactly<Format>(number, mantissa, candidate.ulp_exponent);
  }
  if (mantissa == 0) return u128{0};

  // A mantissa carried up to 2^precision moves into the next binade by itself.
  constexpr std::int64_t kLeastUlp = Format::kMinExponent - Format::kPrecision + 1;
  const auto biased = static_cast<u128>(candidate.ulp_exponent - kLeastUlp);
  const u128 bits = (biased << (Format::kPrecision - 1)) + mantissa;
  if ((bits >> (Format::kPrecision - 1)) >= static_cast<u128>(Format::kMaxBiased)) return std::nullopt;
  return bits;
}

// Numbers of at most 19 digits, W below 2^64 and not zero, with no dropped
// digit, take a short route when it decides them (binary64: route 1 or 2,
// binary128: route 2), else the general route.
bool short_and_whole(const DecimalNumber& number) {
  return number.digit_count != 0 && number.digit_count <= DecimalNumber::kHeadDigits && !number.truncated;
}

// Routes 2 and 3 (binary64 and binary128): W' = W << s (top bit set) times
// the 128-bit T of 5^q = (T + d) 2^t gives P = W' T, in [2^190, 2^192).
// Route 2 has W the whole number: the true W' 5^q 2^-t lies in [P, P + W' d)
// with W' d < kPowerOfFiveError * 2^64 (d = 0 when the power is exact). In
// units of 2^64 (`top` = P >> 64) the true value is below top + span with
// span = kPowerOfFiveError + 1, twice that once `top` is shifted to start
// at bit 127, so when the bits of `top` under the kept ones stay that far
// from the halfway point, the rounding is decided.
// Route 3 has W the first 19 digits of a longer number (W >= 10^18, so s <=
// 4) and the number in [W, W + 1) * 10^q: with U = 2^s the true (W' + u)
// 5^q 2^-t, 0 <= u < U, is short of the upper end P + W' d + U (T + d) by
// the extra U (T + d) < U T + kPowerOfFiveError U, under (T >> (64 - s)) + 2
// units more. The whole span takes 2^64 to 2^69 of the 2^75 units of the
// rest of a binary64, so the first 19 digits decide all but a few normal
// results in a thousand, whatever the digits after them.
// Only normal results are taken. Returns the magnitude's bits, or nothing
// when the route cannot decide.
template <class Format, bool kWhole>
std::optional<u128> product_to_binary(u64 w, std::int64_t q) {
  if (q < kMinDirectPower || q > kMaxDirectPower) return std::nullopt;
  const PowerOfFive power = power_of_five(static_cast<int>(q));
  const int shift = std::countl_zero(w);
  const u64 normal = w << shift;
  const u128 high = static_cast<u128>(normal) * static_cast<u64>(power.significand >> 64);
  const u128 low = static_cast<u128>(normal) * static_cast<u64>(power.significand);
  u128 top = high + (low >> 64);
  u64 under = static_cast<u64>(low);  // the bits of P below `top`
  u128 span = kPowerOfFiveError + 1;
  if constexpr (!kWhole) span += (power.significand >> (64 - shift)) + 2;
  const int carry = static_cast<int>(top >> 127);  // P >= 2^191
  // Unless P carried, one more bit from below, which doubles the span in
  // these units. Route 3 shifts by 0 or 1 rather than branch: its numbers,
  // long digit strings, come from programs more than from people, and on
  // random digits the carry is a coin toss.
  if constexpr (kWhole) {
    if (carry == 0) {
      top = (top << 1) | (under >> 63);
      under <<= 1;
      span <<= 1;
    }
  } else {
    const unsigned normalizing = 1 - static_cast<unsigned>(carry);
    const auto top_high = static_cast<u64>(top >> 64), top_low = static_cast<u64>(top);
    top = (static_cast<u128>((top_high << normalizing) | ((top_low >> 63) & normalizing)) << 64) |
          ((top_low << normalizing) | ((under >> 63) & normalizing));
    span <<= normalizing;
  }
  const std::int64_t exponent = 190 + carry + power.binary_exponent + q - shift;  // of P's leading bit
  constexpr int kMaxExponent = Format::kMaxBiased - 1 - (1 - Format::kMinExponent);
  if (exponent < Format::kMinExponent || exponent >= kMaxExponent) return std::nullopt;  // subnormal or near overflow

  constexpr int kRestBits = 128 - Format::kPrecision;  // bits of `top` under the kept ones
  constexpr u128 kHalf = u128{1} << (kRestBits - 1);
  const u128 mantissa = top >> kRestBits;
  const u128 rest = top & ((u128{1} << kRestBits) - 1);
  bool up;
  if (kWhole && power.exact) {  // P is the value itself; W has no dropped digits, so a tie goes to even
    const bool tie = rest == kHalf && under == 0;
    up = tie ? (mantissa & 1) != 0 : rest >= kHalf;
  } else if (kWhole) {
    if (rest > kHalf) {
      up = true;
    } else if (rest + span <= kHalf) {
      up = false;
    } else {
      return std::nullopt;  // too near the halfway point to tell
    }
  } else {
    // Up above the halfway point, down when the whole span stays below it;
    // route 3 tests only whether either holds, as up or down is a coin toss.
    up = rest > kHalf;
    const bool down = rest + span <= kHalf;
    if (!(up | down)) return std::nullopt;  // too near the halfway point to tell
  }
  // The mantissa's leading bit lifts the biased exponent by one; a mantissa
  // carried to 2^precision moves into the next binade by itself.
  const auto biased = static_cast<u128>(exponent - Format::kMinExponent);
  return (biased << (Format::kPrecision - 1)) + mantissa + (up ? 1 : 0);
}

// Numbers of more than 19 digits: route 3 (binary64), else the general route, whose
// product with all the kept digits decides most of what route 3 leaves,
// and its exact comparison the rest. Out of line, like the general route.
[[gnu::noinline]] bool long_to_binary64(const DecimalNumber& number, double& result) {
  if (number.digit_count > DecimalNumber::kHeadDigits) {
    const std::int64_t head_exponent = number.exponent + (number.digit_count - DecimalNumber::kHeadDigits);
    if (const std::optional<u128> bits = product_to_binary<Binary64Format, false>(number.head, head_exponent)) {
      result = std::bit_cast<double>(static_cast<u64>(*bits) | (number.negative ? u64{1} << 63 : 0));
      return true;
    }
  }
  return general_decimal_to_binary64(number, result);
}

// What the one-multiply route leaves: the two-multiply route, then the
// general one. Out of line, and reached by a tail call, so that the usual
// number's conversion saves no register.
[[gnu::noinline]] bool undecided_to_binary64(const DecimalNumber& number, double& result) {
  const std::optional<u128> bits = product_to_binary<Binary64Format, true>(number.head, number.exponent);
  if (!bits) return general_decimal_to_binary64(number, result);
  result = std::bit_cast<double>(static_cast<u64>(*bits) | (number.negative ? u64{1} << 63 : 0));
  return true;
}

// Routes 2 and general for binary128. The magnitude's bits (sign
// excluded), or nothing on overflow.
template <class Format>
std::optional<u128> product_or_general(const DecimalNumber& number) {
  if (short_and_whole(number)) {
    if (const std::optional<u128> bits = product_to_binary<Format, true>(number.head, number.exponent)) return bits;
  }
  return round_decimal<Format>(number);
}

}  // namespace

bool decimal_to_binary64(const DecimalNumber& number, double& result) {
  if (!short_and_whole(number)) return long_to_binary64(number, result);
  if (short_to_binary64(number.head, number.exponent, number.negative, result)) return true;
  return undecided_to_binary64(number, result);
}

// Out of line, so that the short routes above stay lean.
[[gnu::noinline]] bool general_decimal_to_binary64(const DecimalNumber& number, double& result) {
  const std::optional<u128> bits = round_decimal<Binary64Format>(number);
  if (!bits) return false;
  result = std::bit_cast<double>(static_cast<u64>(*bits) | (number.negative ? u64{1} << 63 : 0));
  return true;
}

bool decimal_to_binary128(const DecimalNumber& number, Binary128& result) {
  const std::optional<u128> bits = product_or_general<Binary128Format>(number);
  if (!bits) return false;
  const u64 sign = number.negative ? u64{1} << 63 : 0;
  result = Binary128{static_cast<u64>(*bits), static_cast<u64>(*bits >> 64) | sign};
  return true;
}

}  // namespace fpsum::decimal
