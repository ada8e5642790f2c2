// SPDX-License-Identifier: MIT
#pragma once

// The 16-bit formats in the companion: their shapes and names, their exact
// values, C hexadecimal input, and the per-format constants with which the
// dialogue's scanner (textio::scan_real) reads them.

#include <string_view>

#include "decimal/decimal_number.hpp"
#include "decimal/decimal_to_nearest.hpp"
#include "explain/model/exact_value.hpp"
#include "explain/model/format.hpp"
#include "explain/model/hex_float_input.hpp"
#include "fpkernel/small_binary.hpp"
#include "textio/scan_real.hpp"

namespace fpsum::explain {

inline constexpr FormatShape kHalfShape = shape_from_traits<Half>("half", "binary16");
inline constexpr FormatShape kBFloat16Shape = shape_from_traits<BFloat16>("bfloat16", "bfloat16");

// The value exactly (zero for infinities and NaNs, which callers handle before).
ExactValue exact_of(Half value);
ExactValue exact_of(BFloat16 value);

// A C hexadecimal float rounded once to the format, as read_hex_float does
// for the three dialogue formats.
HexStatus read_hex_float(std::string_view text, Half& result);
HexStatus read_hex_float(std::string_view text, BFloat16& result);

}  // namespace fpsum::explain

namespace fpsum::textio {

// binary16's halfway points have at most 22 significant digits, so 27 kept
// digits decide every text; bfloat16 needs 54 (see decimal_to_nearest).
template <>
struct RealFormat<Half> {
  static constexpr int kKeptDigits = decimal::kKeptDigitsSingleDouble;
  static Half infinity(bool negative) { return Half{static_cast<std::uint16_t>(negative ? 0xFC00 : 0x7C00)}; }
  static Half nan(bool negative) { return Half{static_cast<std::uint16_t>(negative ? 0xFE00 : 0x7E00)}; }
  static bool convert(const DecimalNumber& number, Half& result) { return decimal::decimal_to_nearest(number, result); }
};

template <>
struct RealFormat<BFloat16> {
  static constexpr int kKeptDigits = decimal::kKeptDigitsQuad;
  static BFloat16 infinity(bool negative) {
    return BFloat16{static_cast<std::uint16_t>(negative ? 0xFF80 : 0x7F80)};
  }
  static BFloat16 nan(bool negative) { return BFloat16{static_cast<std::uint16_t>(negative ? 0xFFC0 : 0x7FC0)}; }
  static bool convert(const DecimalNumber& number, BFloat16& result) {
    return decimal::decimal_to_nearest(number, result);
  }
};

}  // namespace fpsum::textio
