// SPDX-License-Identifier: MIT
#include "fpkernel/ulp.hpp"

#include "fpkernel/float_traits.hpp"
#include "fpkernel/mode_arithmetic.hpp"
#include "fpkernel/ulp_from_bits.hpp"

namespace fpsum {

namespace {

using ulp_detail::exponent_from_bits;
using ulp_detail::power_of_two_from_bits;

template <class T>
T ulp_of(const T& x) {
  return power_of_two_from_bits<T>(exponent(x) - FloatTraits<T>::kPrecision);
}

}  // namespace

std::int32_t exponent(float x) { return exponent_from_bits<float>(FloatTraits<float>::to_bits(x)); }

// A binary64 subnormal is first compared with zero by the processor in the
// mode in force: while denormals-are-zero is on it compares equal and gets 0.
std::int32_t exponent(double x) {
  const auto bits = FloatTraits<double>::to_bits(x);
  const bool subnormal = (bits & 0x7FF0000000000000ull) == 0 && (bits << 1) != 0;
  if (subnormal && fpmode::compares_equal_to_zero(x)) return 0;
  return exponent_from_bits<double>(bits);
}

std::int32_t exponent(const Binary128& x) {
  return exponent_from_bits<Binary128>(FloatTraits<Binary128>::to_bits(x));
}

template <>
float power_of_two<float>(std::int32_t n) { return power_of_two_from_bits<float>(n); }
template <>
double power_of_two<double>(std::int32_t n) { return power_of_two_from_bits<double>(n); }
template <>
Binary128 power_of_two<Binary128>(std::int32_t n) { return power_of_two_from_bits<Binary128>(n); }

float ulp(float x) { return ulp_of(x); }
double ulp(double x) { return ulp_of(x); }
Binary128 ulp(const Binary128& x) { return ulp_of(x); }

}  // namespace fpsum
