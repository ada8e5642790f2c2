// SPDX-License-Identifier: MIT
// One number of the command line or of a batch line, through the dialogue's
// scanner without its reporting: the companion reports errors itself.
#include "explain/model/number_argument.hpp"

#include "explain/lang/translate.hpp"
#include "explain/model/hex_float_input.hpp"
#include "explain/model/small_formats.hpp"
#include "explain/model/typed_number.hpp"
#include "runtime/message_catalogue.hpp"
#include "textio/scan_real.hpp"

namespace fpsum::explain {
namespace {

// The text as the one line of an input that ends after it.
class OneLineSource final : public console::LineSource {
 public:
  // Holds a view of the text, not a copy, so the text must outlive the source; scan_as creates and
  // uses it within one call.
  explicit OneLineSource(std::string_view line) : line_(line) {}
  // The first call hands back the whole text as one line with status Ok, and every later call
  // reports end of input, so a scanner that asks for more lines finds none.
  console::LineResult read_line(console::CarriageReturns) override {
    if (read_) return {console::LineStatus::EndOfInput, {}, 0};
    read_ = true;
    return {console::LineStatus::Ok, line_, 0};
  }
  runtime::UnitName name() const override { return {-4, "CONIN$"}; }

 private:
  std::string_view line_;
  bool read_ = false;
};

// Turns the scanner's message code into a short translated reason; any code other than the three
// named ones gives the general "cannot be read".
std::string reason_for(int message) {
  switch (message) {
    case runtime::msg::kEndOfFile: return tr("no number");
    case runtime::msg::kSyntaxError: return tr("not a number (syntax error)");
    case runtime::msg::kConversionError: return tr("cannot be converted (out of range, or not a number)");
    default: return tr("cannot be read");
  }
}

// Each scanned type becomes a Value: the native types go through value_of, while Half and BFloat16
// put their bit pattern straight into a Value of their format.
Value value_of_typed(float value) { return value_of(value); }
Value value_of_typed(double value) { return value_of(value); }
Value value_of_typed(const Binary128& value) { return value_of(value); }
Value value_of_typed(Half value) { return Value{Format::Half, value.bits}; }
Value value_of_typed(BFloat16 value) { return Value{Format::BFloat16, value.bits}; }

template <class T>
bool scan_as(std::string_view text, Value& result, std::string& error) {
  // Runs the dialogue's scanner on the text as a single line. Only ScanStatus::Value writes
  // result. Unchanged (a null value or a slash) returns its own reason. Failed takes its reason
  // from the scanner's message code.
  OneLineSource source(text);
  T item{};
  textio::ScanFailure failure;
  switch (textio::scan_real(source, item, failure)) {
    case textio::ScanStatus::Value: result = value_of_typed(item); return true;
    case textio::ScanStatus::Unchanged: error = tr("no number (a null value or a slash)"); return false;
    case textio::ScanStatus::Failed: break;
  }
  error = reason_for(failure.message);
  return false;
}

}  // namespace

bool read_number(std::string_view text, Format format, Value& result, std::string& error) {
  // Hexadecimal text goes to the companion's own reader, and each of the three statuses handled
  // here returns, so the decimal scanner does not see that text.
  if (looks_hexadecimal(text)) {
    switch (read_hex_float(text, format, result)) {
      case HexStatus::Value: return true;
      case HexStatus::Malformed: error = tr("not a hexadecimal float"); return false;
      case HexStatus::Overflow: error = tr("cannot be converted (out of range)"); return false;
    }
  }
  // Quad leaves the switch and reaches the Binary128 scan below; any other format value also ends
  // up there.
  switch (format) {
    case Format::Single: return scan_as<float>(text, result, error);
    case Format::Double: return scan_as<double>(text, result, error);
    case Format::Half: return scan_as<Half>(text, result, error);
    case Format::BFloat16: return scan_as<BFloat16>(text, result, error);
    case Format::Quad: break;
  }
  return scan_as<Binary128>(text, result, error);
}

bool read_operand_number(std::string_view text, Format format, Value& result, std::string& error,
                         std::string& warning) {
  const TypedNumber typed = split_typed_number(text);
  // A hexadecimal float is the companion's own syntax: its reader takes the value part alone.
  const std::string_view read_text = looks_hexadecimal(typed.value) ? typed.value : text;
  // The value is read before the rest of the text is judged. A text with no readable value reports
  // the reader's error rather than "one number expected".
  if (!read_number(read_text, format, result, error)) return false;
  // By this point result has already been written, yet the call still fails when the split found
  // another kind of rest after the value.
  if (typed.kind == TypedNumber::Rest::Other) {
    error = tr("one number expected");
    return false;
  }
  // Reached only once the value is accepted; the warning is judged from the whole text together
  // with its split.
  warning = cut_number_warning(text, typed);
  return true;
}

}  // namespace fpsum::explain
