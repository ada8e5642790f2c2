// SPDX-License-Identifier: MIT
// Decimal to the narrow formats through binary64, without rounding twice.
//
// Every halfway point between two neighbours of binary16, bfloat16 or
// binary32 (at most 25 significant bits, no smaller than 2^-150) is a
// binary64 value. Rounding to nearest is monotonic, so the correctly
// rounded binary64 value w of the decimal lies on the same side of each
// such point as the decimal itself, or on it. Rounding w to the narrow
// format is therefore right unless w is a halfway point; only then is the
// decimal compared exactly with that point.
#include "decimal/decimal_to_nearest.hpp"

#include <bit>
#include <cstdint>

#include "decimal/big_uint.hpp"
#include "decimal/decimal_to_binary.hpp"

namespace fpsum::decimal {
namespace {

using u64 = std::uint64_t;

// The kept digits times 10^q near a halfway point of at most 25 bits and no
// smaller than 2^-151: W < 10^54 (180 bits), -q < 200, so both sides stay
// far below 1024 bits.
using HalfwayBig = BigUint<16>;

HalfwayBig kept_digits(const DecimalNumber& number) {
  if (number.digit_count <= DecimalNumber::kHeadDigits) return HalfwayBig(number.head);
  HalfwayBig value;
  for (int i = 0; i < number.digit_count; ++i) value.multiply_add(10, static_cast<u64>(number.digits[i] - '0'));
  return value;
}

// -1, 0 or 1 as the kept digits W * 10^q compare with odd * 2^twos.
int compare_with_halfway(const DecimalNumber& number, u64 odd, std::int64_t twos) {
  HalfwayBig value = kept_digits(number);
  HalfwayBig halfway(odd);
  if (number.exponent >= 0) {
    value.multiply_pow5(static_cast<unsigned>(number.exponent));
  } else {
    halfway.multiply_pow5(static_cast<unsigned>(-number.exponent));
  }
  // 10^q = 5^q * 2^q: the powers of two are cancelled by shifting the side
  // with the larger one.
  if (number.exponent > twos) {
    value.shift_left(static_cast<std::size_t>(number.exponent - twos));
  } else {
    halfway.shift_left(static_cast<std::size_t>(twos - number.exponent));
  }
  return compare(value, halfway);
}

// The narrow format's shape.
template <class T>
struct Narrow {
  static constexpr int kFractionBits = FloatTraits<T>::kFractionBits;
  static constexpr int kBias = FloatTraits<T>::kBias;
  static constexpr int kMinQuantum = 1 - kBias - kFractionBits;  // the smallest subnormal's power
  static constexpr u64 kInfinity = ((u64{1} << FloatTraits<T>::kExponentBits) - 1) << kFractionBits;
};

// The magnitude bits of the narrow value nearest the number, or
// kInfinity on overflow.
template <class T>
u64 nearest_magnitude(const DecimalNumber& number, double wide) {
  using Format = Narrow<T>;
  const u64 wide_bits = std::bit_cast<u64>(wide) & ~(u64{1} << 63);
  const int biased = static_cast<int>(wide_bits >> 52);
  if (biased == 0) return 0;  // zero, or a binary64 subnormal: far below every narrow format
  if (biased == 0x7FF) return Format::kInfinity;
  const u64 significand = (wide_bits & ((u64{1} << 52) - 1)) | (u64{1} << 52);
  const int exponent = biased - 1075;  // of significand's last bit
  int quantum = exponent + 52 - Format::kFractionBits;
  if (quantum < Format::kMinQuantum) quantum = Format::kMinQuantum;
  const int shift = quantum - exponent;  // at least 52 - 23
  if (shift > 54) return 0;              // below a quarter of the smallest subnormal
  u64 kept = significand >> shift;
  const u64 rest = significand & ((u64{1} << shift) - 1);
  const u64 half = u64{1} << (shift - 1);
  bool up = rest > half;
  if (rest == half) {  // w is a halfway point: the decimal decides
    const int order = compare_with_halfway(number, 2 * kept + 1, quantum - 1);
    up = order > 0 || (order == 0 && (number.truncated || (kept & 1) != 0));
  }
  kept += up ? 1 : 0;
  // The implicit bit of a normal result adds the missing 1 to the field, and
  // a carry to 2^p moves into the next binade by itself.
  const u64 magnitude = (static_cast<u64>(quantum - Format::kMinQuantum) << Format::kFractionBits) + kept;
  return magnitude < Format::kInfinity ? magnitude : Format::kInfinity;
}

template <class T>
bool to_nearest(const DecimalNumber& number, T& result) {
  double wide = 0;
  if (!decimal_to_binary64(number, wide)) return false;  // beyond binary64, beyond the narrow format too
  const u64 magnitude = nearest_magnitude<T>(number, wide);
  if (magnitude >= Narrow<T>::kInfinity) return false;
  using Bits = typename FloatTraits<T>::Bits;
  const Bits sign = number.negative ? static_cast<Bits>(Bits{1} << (8 * sizeof(Bits) - 1)) : Bits{0};
  result = FloatTraits<T>::from_bits(static_cast<Bits>(sign | magnitude));
  return true;
}

}  // namespace

bool decimal_to_nearest(const DecimalNumber& number, Half& result) { return to_nearest(number, result); }
bool decimal_to_nearest(const DecimalNumber& number, BFloat16& result) { return to_nearest(number, result); }
bool decimal_to_nearest(const DecimalNumber& number, float& result) { return to_nearest(number, result); }

}  // namespace fpsum::decimal
