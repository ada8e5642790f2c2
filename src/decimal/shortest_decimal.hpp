// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "fpkernel/small_binary.hpp"

namespace fpsum::decimal {

// The fewest significant decimal digits that read back, correctly rounded,
// to the same value: digits * 10^(exponent - count + 1), with no trailing
// zero. Where several decimals of that length read back, the one nearest the
// value (ties to an even last digit). A zero is the single digit 0.
struct ShortestDecimal {
  bool negative = false;
  std::uint64_t digits = 0;
  int count = 1;
  int exponent = 0;  // power of ten of the first digit
};

// The digits a format ever needs: 17 for binary64, 9 binary32, 5 binary16, 4 bfloat16.
template <class T>
constexpr int kRoundTripDigits = 0;
template <>
inline constexpr int kRoundTripDigits<double> = 17;
template <>
inline constexpr int kRoundTripDigits<float> = 9;
template <>
inline constexpr int kRoundTripDigits<Half> = 5;
template <>
inline constexpr int kRoundTripDigits<BFloat16> = 4;

// For finite values (the result of an infinity or a NaN is unspecified).
// "Reads back" means through the correctly rounded readers: binary64 through
// decimal_to_binary64, the others through decimal_to_nearest. (The
// dialogue's own binary32 reading rounds twice, and may differ for decimals
// extremely close to a halfway point.)
ShortestDecimal shortest_decimal(double value);
ShortestDecimal shortest_decimal(float value);
ShortestDecimal shortest_decimal(Half value);
ShortestDecimal shortest_decimal(BFloat16 value);

}  // namespace fpsum::decimal
