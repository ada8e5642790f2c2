// SPDX-License-Identifier: MIT
#include "explain/model/repeated_sum.hpp"

#include <algorithm>

#include "explain/model/exact_of.hpp"
#include "explain/model/small_formats.hpp"

namespace fpsum::explain {
namespace {

// The power of two of the last place of the exact value's binade.
template <class T>
int unit_exponent(const ExactValue& exact) {
  using Format = SumFormat<T>;
  // An exact zero has no binade, so it takes the smallest quantum. Otherwise the unit is
  // 2^(leading power + 1 - p), so an exact 6 (leading power 2) gets 2^(3 - p). The max keeps the
  // unit of tiny values at the smallest subnormal's.
  if (exact.is_zero()) return Format::kMinQuantum;
  // exponent(value) = leading power + 1, and ulp = 2^(exponent - p).
  return std::max(leading_power(exact) + 1 - Format::kPrecision, Format::kMinQuantum);
}

}  // namespace

// count below 2^64 adds at most 64 bits to a.
template <class T>
ExactValue exact_repeated_total(const T& x, const T& a, std::uint64_t count) {
  // count * a is formed exactly by scaling a's magnitude. A zero product loses any minus sign, so
  // the exact sum's sign then comes from x.
  ExactValue total = exact_of_format_value(a);
  total.magnitude.multiply_small(count);
  if (total.magnitude.is_zero()) total.negative = false;
  return exact_sum(exact_of_format_value(x), total);
}

template <class T>
ExactValue exact_of_format_value(const T& value) {
  // Half and BFloat16 have their own exact_of; the other formats go through RealValue.
  if constexpr (std::is_same_v<T, Half> || std::is_same_v<T, BFloat16>) {
    return exact_of(value);
  } else {
    return exact_of(RealValue{value});
  }
}

template <class T>
SumError sum_error(const T& result, const ExactValue& exact) {
  SumError error;
  // A non-finite result returns the default error with defined false.
  if (!SumFormat<T>::is_finite(result)) return error;
  error.defined = true;
  // result - exact, formed exactly as result + (-exact).
  error.error = exact_sum(exact_of_format_value(result), negated(exact));
  error.ulp_exponent = unit_exponent<T>(exact);
  // Dividing by 2^ulp_exponent only shifts the exponent, so in_ulps stays exact.
  error.in_ulps = error.error;
  error.in_ulps.exponent -= error.ulp_exponent;
  error.ulps = significant_quotient(error.error, power_of_two_exact(error.ulp_exponent), kErrorDigits);
  // A relative error needs a nonzero exact value; otherwise relative_defined stays false.
  error.relative_defined = !exact.is_zero();
  if (error.relative_defined) error.relative = significant_quotient(error.error, exact, kErrorDigits);
  return error;
}

template <class T>
RepeatedSum<T> repeated_sum(const T& x, const T& a, std::uint64_t count, const std::vector<std::uint64_t>& samples) {
  using Format = SumFormat<T>;
  RepeatedSum<T> sum;
  sum.x = x;
  sum.a = a;
  sum.count = count;
  // The probed mode drives both the addend as read and the naive sum, so the two agree.
  sum.mode = probe_sum_mode<T>();
  sum.a_read = addend_as_read(a, sum.mode);
  sum.naive = naive_running_sum(x, a, count, sum.mode);
  sum.compensated = compensated_running_sum(x, a, count, kCompensatedLimit<T>, samples, &sum.compensated_samples);
  sum.exact_defined = Format::is_finite(x) && Format::is_finite(a);
  // Without finite x and a there is no exact value, and both errors keep their defaults.
  if (!sum.exact_defined) return sum;
  sum.exact = exact_repeated_total(x, a, count);
  sum.naive_error = sum_error(sum.naive.final_value, sum.exact);
  // The compensated error is computed only for a run that reached Complete.
  if (sum.compensated.run == CompensatedRun::Complete) {
    sum.compensated_error = sum_error(sum.compensated.final_value, sum.exact);
  }
  return sum;
}

// Explicit instantiations for the five formats; the templates are defined only in this file, so a
// format without a line here has no definitions.
#define FPSUM_REPEATED_SUM(T)                                                                                    \
  template RepeatedSum<T> repeated_sum<T>(const T&, const T&, std::uint64_t, const std::vector<std::uint64_t>&); \
  template ExactValue exact_repeated_total<T>(const T&, const T&, std::uint64_t);                                \
  template ExactValue exact_of_format_value<T>(const T&);                                                        \
  template SumError sum_error<T>(const T&, const ExactValue&);
FPSUM_REPEATED_SUM(float)
FPSUM_REPEATED_SUM(double)
FPSUM_REPEATED_SUM(Binary128)
FPSUM_REPEATED_SUM(Half)
FPSUM_REPEATED_SUM(BFloat16)
#undef FPSUM_REPEATED_SUM

}  // namespace fpsum::explain
