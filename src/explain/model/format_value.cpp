// SPDX-License-Identifier: MIT
// Exact values of a format assembled from their bits.
#include "explain/model/format_value.hpp"

#include "decimal/binary_parts.hpp"

namespace fpsum::explain {

std::optional<Value> exact_format_value(Format format, u128 multiple, int power) {
  const FormatShape shape = shape_of(format);
  if (multiple == 0) return Value{format, 0};
  while ((multiple & 1) == 0) {
    multiple >>= 1;
    ++power;
  }
  const int length = decimal::bit_length(multiple);
  const int leading = power + length - 1;
  const int smallest_normal = 1 - shape.bias();
  if (length > shape.precision_bits || leading > shape.bias()) return std::nullopt;
  if (leading < smallest_normal) {  // a subnormal: a multiple of the smallest value
    if (power < shape.min_quantum()) return std::nullopt;
    return Value{format, multiple << (power - shape.min_quantum())};
  }
  const u128 fraction = (multiple << (shape.precision_bits - length)) & ((u128{1} << shape.fraction_bits()) - 1);
  const u128 biased = static_cast<u128>(leading + shape.bias());
  return Value{format, (biased << shape.fraction_bits()) | fraction};
}

}  // namespace fpsum::explain
