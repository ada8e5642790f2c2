// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
#include <type_traits>

#include "console/line_source.hpp"
#include "decimal/decimal_to_binary.hpp"
#include "fpkernel/binary128.hpp"
#include "runtime/message_catalogue.hpp"
#include "textio/free_form_scanner.hpp"

namespace fpsum::textio {

// Per-format constants and conversions, so that one scan routine serves all three.
template <class T>
struct RealFormat;

template <>
struct RealFormat<float> {
  static constexpr int kKeptDigits = decimal::kKeptDigitsSingleDouble;
  static float infinity(bool negative) { return std::bit_cast<float>(negative ? 0xFF800000u : 0x7F800000u); }
  static float nan(bool negative) { return std::bit_cast<float>(negative ? 0xFFC00000u : 0x7FC00000u); }
  static bool convert(const DecimalNumber& number, float& result) { return decimal::decimal_to_binary32(number, result); }
};

template <>
struct RealFormat<double> {
  static constexpr int kKeptDigits = decimal::kKeptDigitsSingleDouble;
  static double infinity(bool negative) {
    return std::bit_cast<double>(negative ? 0xFFF0000000000000ull : 0x7FF0000000000000ull);
  }
  static double nan(bool negative) {
    return std::bit_cast<double>(negative ? 0xFFF8000000000000ull : 0x7FF8000000000000ull);
  }
  static bool convert(const DecimalNumber& number, double& result) { return decimal::decimal_to_binary64(number, result); }
};

template <>
struct RealFormat<Binary128> {
  static constexpr int kKeptDigits = decimal::kKeptDigitsQuad;
  static Binary128 infinity(bool negative) { return negative ? b128::kNegativeInfinity : b128::kPositiveInfinity; }
  static Binary128 nan(bool negative) {
    return Binary128::from_words(negative ? 0xFFFF8000u : 0x7FFF8000u, 0, 0, 0);
  }
  static bool convert(const DecimalNumber& number, Binary128& result) {
    return decimal::decimal_to_binary128(number, result);
  }
};

// Converts a number read into `item`; false (message 64 in `failure`) on overflow.
template <class T>
bool store_number(const DecimalNumber& number, T& item, ScanFailure& failure) {
  if (RealFormat<T>::convert(number, item)) return true;
  failure.message = runtime::msg::kConversionError;
  return false;
}

// The statement of scan_real once its first line is read.
template <class T>
ScanStatus scan_real_line(console::LineSource& input, const console::LineResult& line, T& item, ScanFailure& failure) {
  using Format = RealFormat<T>;
  TokenValue value;
  if (line.status == console::LineStatus::Ok && scan_usual_number(line.text, Format::kKeptDigits, value.number)) {
    return store_number(value.number, item, failure) ? ScanStatus::Value : ScanStatus::Failed;
  }
  const ScanStatus status = scan_free_form_item(input, line, Format::kKeptDigits, value, failure);
  if (status != ScanStatus::Value) return status;
  switch (value.kind) {
    case TokenKind::Number:
      if (!store_number(value.number, item, failure)) return ScanStatus::Failed;
      break;
    case TokenKind::Infinity: item = Format::infinity(value.negative); break;
    case TokenKind::NaN: item = Format::nan(!value.plus_written); break;
  }
  return ScanStatus::Value;
}

// scan_real_line out of line, where the binary64 usual line has not
// settled the statement, so that the usual line's read keeps a small frame.
[[gnu::noinline]] inline ScanStatus scan_binary64_line(console::LineSource& input, const console::LineResult& line,
                                                       double& item, ScanFailure& failure) {
  return scan_real_line(input, line, item, failure);
}

// True when `line`, read, is the usual binary64 line, whose value is then
// in `item` (see read_usual_binary64).
inline bool is_usual_binary64_line(const console::LineResult& line, double& item) {
  return line.status == console::LineStatus::Ok && read_usual_binary64(line.text, item);
}

// The work of one free-form read statement with one real item (float,
// double or Binary128), without reporting: `item` is written only when the
// status is Value; on Failed, `failure` receives the message number and
// system error. Inline, so that the usual line (a number in the usual
// spelling) costs one line read, one parse and one conversion.
template <class T>
ScanStatus scan_real(console::LineSource& input, T& item, ScanFailure& failure) {
  const console::LineResult line = input.read_line(console::CarriageReturns::DropAll);
  if constexpr (std::is_same_v<T, double>) {  // the usual binary64 line: read and converted in one pass
    if (is_usual_binary64_line(line, item)) return ScanStatus::Value;
    return scan_binary64_line(input, line, item, failure);
  } else {
    return scan_real_line(input, line, item, failure);
  }
}

}  // namespace fpsum::textio
