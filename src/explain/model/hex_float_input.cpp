// SPDX-License-Identifier: MIT
// C hexadecimal floats, read exactly: the hex digits are an exact binary
// significand, so one rounding to the format is all the conversion needs.
#include "explain/model/hex_float_input.hpp"

#include "decimal/binary_parts.hpp"

namespace fpsum::explain {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// magnitude * 2^exponent, with every bit of the text that did not fit in
// `magnitude` folded into its lowest bit (which then lies far below the
// rounding position: the magnitude is over 120 bits long in that case).
struct ScannedHex {
  bool negative = false;
  u128 magnitude = 0;
  long long exponent = 0;
};

bool scan(std::string_view text, ScannedHex& out) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) out.negative = text[at++] == '-';
  if (text.substr(at, 2) != "0x" && text.substr(at, 2) != "0X") return false;
  at += 2;
  bool any_digit = false, after_point = false, sticky = false;
  constexpr u128 kFull = u128{1} << 124;
  for (; at < text.size(); ++at) {
    if (text[at] == '.' && !after_point) {
      after_point = true;
      continue;
    }
    const int digit = hex_digit(text[at]);
    if (digit < 0) break;
    any_digit = true;
    if (out.magnitude < kFull) {
      out.magnitude = out.magnitude * 16 + static_cast<unsigned>(digit);
      if (after_point) out.exponent -= 4;
    } else {
      sticky = sticky || digit != 0;
      if (!after_point) out.exponent += 4;
    }
  }
  if (!any_digit) return false;
  if (sticky) out.magnitude |= 1;
  if (at == text.size()) return true;
  if (text[at] != 'p' && text[at] != 'P') return false;
  ++at;
  bool negative_exponent = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative_exponent = text[at++] == '-';
  if (at == text.size()) return false;
  long long written = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    if (written < 1000000) written = written * 10 + (text[at] - '0');  // far past every format's range
  }
  out.exponent += negative_exponent ? -written : written;
  return true;
}

// `magnitude` shifted right by `shift` >= 1, rounded to nearest, ties to even.
u128 round_right(u128 magnitude, long long shift) {
  if (shift > 128) return 0;  // below a quarter of the last place: rounds to 0
  const u128 kept = shift == 128 ? 0 : magnitude >> shift;
  const u128 half = u128{1} << (shift - 1);
  const u128 dropped = magnitude & ((shift == 128 ? ~u128{0} : (u128{1} << shift) - 1));
  const bool up = dropped > half || (dropped == half && (kept & 1) != 0);
  return kept + (up ? 1 : 0);
}

}  // namespace

bool looks_hexadecimal(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

HexStatus read_hex_float_bits(std::string_view text, const FormatShape& shape, u128& bits) {
  ScannedHex scanned;
  if (!scan(text, scanned)) return HexStatus::Malformed;
  const int p = shape.precision_bits;
  const u128 sign = scanned.negative ? u128{1} << (shape.fraction_bits() + shape.exponent_bits) : 0;
  if (scanned.magnitude == 0) {
    bits = sign;
    return HexStatus::Value;
  }
  // The last place of the result: p bits below the leading bit, but never
  // below the last place of the subnormals.
  const long long top = scanned.exponent + decimal::bit_length(scanned.magnitude) - 1;
  long long quantum = top - (p - 1);
  if (quantum < shape.min_quantum()) quantum = shape.min_quantum();
  const long long shift = quantum - scanned.exponent;
  u128 significand = shift > 0 ? round_right(scanned.magnitude, shift) : scanned.magnitude << -shift;
  if (significand >> p != 0) {  // rounding carried into a new binade
    significand >>= 1;
    ++quantum;
  }
  const bool normal = significand >> (p - 1) != 0;
  const long long biased = normal ? quantum - shape.min_quantum() + 1 : 0;
  if (biased >= static_cast<long long>(shape.max_biased())) return HexStatus::Overflow;
  const u128 fraction = significand & ((u128{1} << shape.fraction_bits()) - 1);
  bits = sign | (static_cast<u128>(biased) << shape.fraction_bits()) | fraction;
  return HexStatus::Value;
}

HexStatus read_hex_float(std::string_view text, Format format, Value& result) {
  u128 bits = 0;
  const HexStatus status = read_hex_float_bits(text, shape_of(format), bits);
  if (status == HexStatus::Value) result = Value{format, bits};
  return status;
}

}  // namespace fpsum::explain
