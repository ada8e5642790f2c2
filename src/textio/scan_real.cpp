/*
 * Reads one free-form real item from a line source into a float, double or Binary128. scan_into
 * has scan_free_form_item read a token, keeping as many significant digits as the format's
 * RealFormat gives. It then turns the token into the item: infinity and NaN words become fixed bit
 * patterns, and numbers go through the format's decimal-to-binary conversion. The three scan_real
 * overloads share this one template.
 */
#include "textio/scan_real.hpp"

#include <bit>
#include <cstdint>

#include "runtime/message_catalogue.hpp"
#include "textio/decimal_to_binary.hpp"
#include "textio/free_form_scanner.hpp"

namespace fpsum::textio {
namespace {

// Per-format constants and conversions, so that one scan routine serves all three.
template <class T>
struct RealFormat;

template <>
struct RealFormat<float> {
  // float keeps as many digits as double; only Binary128 uses kKeptDigitsQuad.
  static constexpr int kKeptDigits = kKeptDigitsSingleDouble;
  static float infinity(bool negative) { return std::bit_cast<float>(negative ? 0xFF800000u : 0x7F800000u); }
  static float nan(bool negative) { return std::bit_cast<float>(negative ? 0xFFC00000u : 0x7FC00000u); }
  static bool convert(const DecimalNumber& number, float& result) { return decimal_to_binary32(number, result); }
};

template <>
struct RealFormat<double> {
  static constexpr int kKeptDigits = kKeptDigitsSingleDouble;
  static double infinity(bool negative) {
    return std::bit_cast<double>(negative ? 0xFFF0000000000000ull : 0x7FF0000000000000ull);
  }
  static double nan(bool negative) {
    return std::bit_cast<double>(negative ? 0xFFF8000000000000ull : 0x7FF8000000000000ull);
  }
  static bool convert(const DecimalNumber& number, double& result) { return decimal_to_binary64(number, result); }
};

template <>
struct RealFormat<Binary128> {
  static constexpr int kKeptDigits = kKeptDigitsQuad;
  static Binary128 infinity(bool negative) { return negative ? b128::kNegativeInfinity : b128::kPositiveInfinity; }
  static Binary128 nan(bool negative) {
    return Binary128::from_words(negative ? 0xFFFF8000u : 0x7FFF8000u, 0, 0, 0);
  }
  static bool convert(const DecimalNumber& number, Binary128& result) {
    return decimal_to_binary128(number, result);
  }
};

template <class T>
ScanStatus scan_into(LineSource& input, T& item, ScanFailure& failure) {
  using Format = RealFormat<T>;
  TokenValue value;
  const ScanStatus status = scan_free_form_item(input, Format::kKeptDigits, value, failure);
  // Any other status is handed back as it is, and `item` is not written.
  if (status != ScanStatus::Value) return status;
  switch (value.kind) {
    case TokenKind::Infinity: item = Format::infinity(value.negative); break;
    // The sign bit is set unless "+" was written, so both "NaN" and "-NaN" give a negative NaN.
    case TokenKind::NaN: item = Format::nan(!value.plus_written); break;
    case TokenKind::Number:
      // A value that cannot be formed gives the conversion-error message and Failed.
      if (!Format::convert(value.number, item)) {
        failure.message = runtime::msg::kConversionError;
        return ScanStatus::Failed;
      }
      break;
  }
  return ScanStatus::Value;
}

}  // namespace

// Each overload only instantiates scan_into for its type.
ScanStatus scan_real(LineSource& input, float& item, ScanFailure& failure) { return scan_into(input, item, failure); }
ScanStatus scan_real(LineSource& input, double& item, ScanFailure& failure) { return scan_into(input, item, failure); }
ScanStatus scan_real(LineSource& input, Binary128& item, ScanFailure& failure) {
  return scan_into(input, item, failure);
}

}  // namespace fpsum::textio
