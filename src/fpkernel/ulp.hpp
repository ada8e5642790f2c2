// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "fpkernel/binary128.hpp"

namespace fpsum {

// exponent(x): the e with x = f * 2^e, 0.5 <= |f| < 1; 0 for zeros,
// infinities and NaNs. The binary64 version tests a subnormal against zero
// with the processor's comparison, so it gives 0 while denormals-are-zero is on.
std::int32_t exponent(float x);
std::int32_t exponent(double x);
std::int32_t exponent(const Binary128& x);

// 2^n rounded once to the format (ties to even, subnormal results kept even
// while flush-to-zero is on).
template <class T>
T power_of_two(std::int32_t n);
template <>
float power_of_two<float>(std::int32_t n);
template <>
double power_of_two<double>(std::int32_t n);
template <>
Binary128 power_of_two<Binary128>(std::int32_t n);

// ulp(x) = 2^(exponent(x) - p), p = 24, 53, 113.
float ulp(float x);
double ulp(double x);
Binary128 ulp(const Binary128& x);

}  // namespace fpsum
