// SPDX-License-Identifier: MIT
#pragma once

// Many additions in a row, explained as data: s = x, then s = s + a, count
// times, in one of the five formats and the mode in force; the plain sum
// worked out binade by binade, the compensated one run step by step, the
// exact x + count * a, and the errors of both results. Nothing here is text:
// renderers lay these facts out.

#include <cstdint>
#include <vector>

#include "explain/model/compensated_sum.hpp"
#include "explain/model/exact_quotient.hpp"
#include "explain/model/exact_value.hpp"
#include "explain/model/naive_running_sum.hpp"
#include "explain/model/sum_arithmetic.hpp"

namespace fpsum::explain {

// The largest count the companion offers. Any count below 2^63 is computed
// correctly; this one keeps count * a within 60 bits above a.
inline constexpr std::uint64_t kMaxRepeatCount = 1'000'000'000'000'000'000ull;

// Significant digits of the errors' decimal forms.
inline constexpr int kErrorDigits = 6;

// The error of one result against the exact x + count * a.
struct SumError {
  bool defined = false;  // the result and the exact value are finite
  ExactValue error;      // result - exact
  // The unit: the last place of the exact value's binade, 2^(exponent - p)
  // by the dialogue's exponent but never below the smallest subnormal's
  // (gradual underflow); for an exact zero, the smallest subnormal.
  int ulp_exponent = 0;
  ExactValue in_ulps;         // error / 2^ulp_exponent, exactly
  SignificantDecimal ulps;    // in_ulps to kErrorDigits significant digits
  bool relative_defined = false;  // the exact value is not zero
  SignificantDecimal relative;    // error / exact to kErrorDigits significant digits
};

template <class T>
struct RepeatedSum {
  T x{};
  T a{};
  T a_read{};  // a as the additions read it: zero for a subnormal under denormals-are-zero
  std::uint64_t count = 0;
  SumMode mode;  // flush-to-zero and denormals-are-zero as found (both off for the software formats)
  NaiveSum<T> naive;
  CompensatedSum<T> compensated;
  bool exact_defined = false;  // x and a are finite
  ExactValue exact;            // x + count * a, of the values as typed
  SumError naive_error;
  SumError compensated_error;  // defined only when the compensated sum was run
  std::vector<CompensatedSample<T>> compensated_samples;
};

// Everything above for x, a and count (0 < count <= kMaxRepeatCount) in
// the mode in force (the caller sets it with fpmode; the software formats
// ignore it). `samples` (increasing steps) asks for the compensated s + c
// at those steps; the plain sum at any step is naive_running_value.
template <class T>
RepeatedSum<T> repeated_sum(const T& x, const T& a, std::uint64_t count, const std::vector<std::uint64_t>& samples = {});

// x + count * a exactly (x and a finite): the exact line of a plot.
template <class T>
ExactValue exact_repeated_total(const T& x, const T& a, std::uint64_t count);

// The exact value of a finite value of any of the five formats.
template <class T>
ExactValue exact_of_format_value(const T& value);

// The error of `result` against `exact` in the format's units.
template <class T>
SumError sum_error(const T& result, const ExactValue& exact);

}  // namespace fpsum::explain
