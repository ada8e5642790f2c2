// SPDX-License-Identifier: MIT
// Comparisons, exponent, power of two, ulp and neighbours of the 16-bit
// formats, all on the bit patterns.
#include "fpkernel/small_binary.hpp"
#include "fpkernel/ulp_from_bits.hpp"

namespace fpsum {
namespace {

template <class T>
int equal_values(T a, T b) {
  if (a.is_nan() || b.is_nan()) return 0;
  if (a.is_zero() && b.is_zero()) return 1;
  return same_bits(a, b) ? 1 : 0;
}

template <class T>
T ulp_of(T x) {
  return ulp_detail::power_of_two_from_bits<T>(ulp_detail::exponent_from_bits<T>(x.bits) - FloatTraits<T>::kPrecision);
}

// Patterns of one sign order like their magnitudes, so a step of the
// pattern away from zero or towards it is the next value that way.
template <class T>
T next_up_of(T x) {
  if (x.is_nan()) return T{static_cast<std::uint16_t>(x.bits | T::kQuietBit)};
  if (x.is_zero()) return T{1};
  if (same_bits(x, T::positive_infinity())) return x;
  return T{static_cast<std::uint16_t>(x.sign() ? x.bits - 1 : x.bits + 1)};
}

template <class T>
T negated(T x) {
  return T{static_cast<std::uint16_t>(x.bits ^ T::kSignBit)};
}

template <class T>
T next_down_of(T x) {
  if (x.is_nan()) return next_up_of(x);
  return negated(next_up_of(negated(x)));
}

}  // namespace

int equal(Half a, Half b) { return equal_values(a, b); }
int equal(BFloat16 a, BFloat16 b) { return equal_values(a, b); }
bool compares_equal_to_zero(Half a) { return a.is_zero(); }
bool compares_equal_to_zero(BFloat16 a) { return a.is_zero(); }

std::int32_t exponent(Half x) { return ulp_detail::exponent_from_bits<Half>(x.bits); }
std::int32_t exponent(BFloat16 x) { return ulp_detail::exponent_from_bits<BFloat16>(x.bits); }

template <>
Half power_of_two<Half>(std::int32_t n) { return ulp_detail::power_of_two_from_bits<Half>(n); }
template <>
BFloat16 power_of_two<BFloat16>(std::int32_t n) { return ulp_detail::power_of_two_from_bits<BFloat16>(n); }

Half ulp(Half x) { return ulp_of(x); }
BFloat16 ulp(BFloat16 x) { return ulp_of(x); }

Half next_up(Half x) { return next_up_of(x); }
Half next_down(Half x) { return next_down_of(x); }
BFloat16 next_up(BFloat16 x) { return next_up_of(x); }
BFloat16 next_down(BFloat16 x) { return next_down_of(x); }

}  // namespace fpsum
