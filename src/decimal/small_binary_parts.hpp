// SPDX-License-Identifier: MIT
#pragma once

#include "decimal/binary_parts.hpp"
#include "fpkernel/small_binary.hpp"

namespace fpsum::decimal {

// A 16-bit value taken apart like the three dialogue formats: sign,
// integer significand (subnormals unnormalised) and power of two.
template <int ExponentBits, int FractionBits>
inline BinaryParts binary_parts(SmallBinary<ExponentBits, FractionBits> value) {
  return binary_parts_detail::split(value.bits, binary_parts_detail::FormatShape{FractionBits, ExponentBits});
}

}  // namespace fpsum::decimal
