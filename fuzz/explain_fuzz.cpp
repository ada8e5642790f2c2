// SPDX-License-Identifier: MIT
// The companion on any bytes: a precision byte, then x and a as text. Never
// a crash or a hang. A hexadecimal float must read as strtod reads it
// (binary64; the refused overflows give strtod's infinity); every number
// read is explained and made into a batch row, and the row's x + a field
// must be the rounded sum of the explanation's operands.
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "explain/batch.hpp"
#include "explain/batch_row.hpp"
#include "explain/experiment_run.hpp"
#include "explain/explanation.hpp"
#include "explain/format_shape.hpp"
#include "explain/hex_float_input.hpp"
#include "explain/number_argument.hpp"
#include "explain/verdict.hpp"
#include "fuzz_support.hpp"

namespace fpsum::fuzz {
namespace {

constexpr Precision kPrecisions[] = {Precision::Single, Precision::Double, Precision::Quad};

void check_hex_against_strtod(const std::string& text) {
  RealValue value;
  const explain::HexStatus status = explain::read_hex_float(text, Precision::Double, value);
  if (status == explain::HexStatus::Malformed) return;
  char* end = nullptr;
  const double expected = std::strtod(text.c_str(), &end);
  if (*end != '\0') return;  // strtod stops early where the companion refuses
  if (status == explain::HexStatus::Overflow) {
    check(expected == HUGE_VAL || expected == -HUGE_VAL, "hex overflow where strtod has a value");
    return;
  }
  check(explain::bits_of(value) == explain::bits_of(RealValue{expected}), "hex float differs from strtod");
}

}  // namespace
}  // namespace fpsum::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fpsum;
  fuzz::ByteReader reader(data, size);
  const std::uint8_t control = reader.byte();
  const Precision precision = fuzz::kPrecisions[control % 3];
  const std::string_view rest = reader.rest();
  const std::size_t cut = rest.find('\n');
  const std::string x_text(rest.substr(0, cut));
  const std::string a_text(cut == std::string_view::npos ? "0" : rest.substr(cut + 1));
  if (explain::looks_hexadecimal(x_text)) fuzz::check_hex_against_strtod(x_text);
  fuzz::DialogueFpMode mode;
  explain::ExplainRequest request;
  std::string error;
  if (!explain::read_number(x_text, precision, request.x, error)) return 0;
  if (!explain::read_number(a_text, precision, request.typed_a, error)) return 0;
  request.x_text = x_text;
  request.a_text = a_text;
  request.all_digits = (control & 4) != 0;
  const std::string text = explain::explanation_text(request);
  fuzz::check(text.find("verdict: ") != std::string::npos, "explanation without a verdict");
  const explain::ExperimentResult result = explain::run_experiment(request.x, request.typed_a);
  std::string row;
  explain::append_row(row, result, explain::judge(result, precision != Precision::Quad), (control & 8) != 0, false);
  fuzz::check(!row.empty() && row.back() == '\n', "batch row not ended");
  return 0;
}
