// SPDX-License-Identifier: MIT
#include "explain/model/small_formats.hpp"

#include "decimal/small_binary_parts.hpp"

namespace fpsum::explain {
namespace {

// Reads text into T's 16-bit encoding through the shape's bit reader; `result` is written only
// when the status is Value, so every other status leaves the caller's value as it was.
template <class T>
HexStatus read_hex_as(std::string_view text, const FormatShape& shape, T& result) {
  u128 bits = 0;
  const HexStatus status = read_hex_float_bits(text, shape, bits);
  // The bits are cast to 16 bits, the width of both formats' encodings.
  if (status == HexStatus::Value) result = T{static_cast<std::uint16_t>(bits)};
  return status;
}

}  // namespace

ExactValue exact_of(Half value) { return exact_from_parts(decimal::binary_parts(value)); }
ExactValue exact_of(BFloat16 value) { return exact_from_parts(decimal::binary_parts(value)); }

// Both overloads share read_hex_as and differ only in the shape passed.
HexStatus read_hex_float(std::string_view text, Half& result) { return read_hex_as(text, kHalfShape, result); }
HexStatus read_hex_float(std::string_view text, BFloat16& result) {
  return read_hex_as(text, kBFloat16Shape, result);
}

}  // namespace fpsum::explain
