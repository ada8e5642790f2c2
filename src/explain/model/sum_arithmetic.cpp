// SPDX-License-Identifier: MIT
#include "explain/model/sum_arithmetic.hpp"

namespace fpsum::explain {
namespace {

// Denormals-are-zero shows as the smallest subnormal comparing equal to
// zero; flush-to-zero as an exact subnormal difference of two normals
// (1.5 and 1 times the smallest normal) coming out as zero.
template <class T>
SumMode probe_hardware() {
  using Format = SumFormat<T>;
  const T smallest_subnormal = Format::value(1);
  const T smallest_normal = Format::value(Format::kImplicitBit);
  const T one_and_a_half = Format::value(Format::kImplicitBit | (Format::kImplicitBit >> 1));
  SumMode mode;
  mode.denormals_are_zero = fpmode::compares_equal_to_zero(smallest_subnormal);
  mode.flush_to_zero = Format::magnitude(SumArithmetic<T>::subtract(one_and_a_half, smallest_normal)) == 0;
  return mode;
}

}  // namespace

template <>
SumMode probe_sum_mode<float>() { return probe_hardware<float>(); }
template <>
SumMode probe_sum_mode<double>() { return probe_hardware<double>(); }
template <>
SumMode probe_sum_mode<Binary128>() { return {}; }
template <>
SumMode probe_sum_mode<Half>() { return {}; }
template <>
SumMode probe_sum_mode<BFloat16>() { return {}; }

}  // namespace fpsum::explain
