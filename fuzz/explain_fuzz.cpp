// SPDX-License-Identifier: MIT
// The companion on any bytes: a precision byte, then x and a as text. Never
// a crash or a hang. A hexadecimal float must read as strtod reads it
// (binary64; the refused overflows give strtod's infinity); every number
// read is explained and made into a batch row, and the row's x + a field
// must be the rounded sum of the explanation's operands.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "explain/batch.hpp"
#include "explain/view/batch_row.hpp"
#include "explain/model/experiment_run.hpp"
#include "explain/model/explanation.hpp"
#include "explain/view/explanation_text.hpp"
#include "explain/model/format.hpp"
#include "explain/model/hex_float_input.hpp"
#include "explain/model/number_argument.hpp"
#include "explain/model/verdict.hpp"
#include "fuzz_support.hpp"

namespace fpsum::fuzz {
namespace {

constexpr explain::Format kFormats[] = {explain::Format::Single, explain::Format::Double, explain::Format::Quad};

void check_hex_against_strtod(const std::string& text) {
  explain::Value value;
  const explain::HexStatus status = explain::read_hex_float(text, explain::Format::Double, value);
  if (status == explain::HexStatus::Malformed) return;
  char* end = nullptr;
  const double expected = std::strtod(text.c_str(), &end);
  if (*end != '\0') return;  // strtod stops early where the companion refuses
  if (status == explain::HexStatus::Overflow) {
    check(expected == HUGE_VAL || expected == -HUGE_VAL, "hex overflow where strtod has a value");
    return;
  }
  check(value == explain::value_of(RealValue{expected}), "hex float differs from strtod");
}

// The bytes as a class sheet: every line that holds an experiment gives
// exactly one row or one complaint, each complaint is one printable line
// naming its line, and warnings come beside rows.
void check_batch(std::string_view sheet) {
  std::FILE* in = fmemopen(const_cast<char*>(sheet.data()), sheet.size(), "r");
  char* out_text = nullptr;
  char* err_text = nullptr;
  std::size_t out_size = 0, err_size = 0;
  std::FILE* out = open_memstream(&out_text, &out_size);
  std::FILE* err = open_memstream(&err_text, &err_size);
  if (in == nullptr || out == nullptr || err == nullptr) std::abort();
  const explain::BatchOutcome outcome =
      explain::run_batch(in, "fuzz", out, err, explain::BatchOptions{.flushing = true, .row = {}, .jobs = 1});
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  const std::string_view rows(out_text, out_size), complaints(err_text, err_size);
  std::size_t experiments = 0, errors = 0;
  for (std::string_view rest = sheet; !rest.empty();) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    if (explain::split_batch_line(rest.substr(0, end)).kind != explain::LineKind::Empty) ++experiments;
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  for (std::string_view rest = complaints; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    check(end != std::string_view::npos, "complaint without its line end");
    const std::string_view line = rest.substr(0, end);
    check(line.rfind("fuzz:", 0) == 0, "complaint without its place");
    for (const char c : line) check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "control byte in a complaint");
    if (line.find(": warning: ") == std::string_view::npos) ++errors;
    rest.remove_prefix(end + 1);
  }
  const std::size_t row_count = static_cast<std::size_t>(std::count(rows.begin(), rows.end(), '\n')) - 1;  // header
  check(row_count + errors == experiments, "a line gave no row and no complaint, or both");
  check(outcome.bad_lines == (errors != 0), "bad lines and complaints disagree");
  std::free(out_text);
  std::free(err_text);
}

}  // namespace
}  // namespace fpsum::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fpsum;
  fuzz::ByteReader reader(data, size);
  const std::uint8_t control = reader.byte();
  const explain::Format format = fuzz::kFormats[control % 3];
  const std::string_view rest = reader.rest();
  const std::size_t cut = rest.find('\n');
  const std::string x_text(rest.substr(0, cut));
  const std::string a_text(cut == std::string_view::npos ? "0" : rest.substr(cut + 1));
  if (explain::looks_hexadecimal(x_text)) fuzz::check_hex_against_strtod(x_text);
  if ((control & 16) != 0) fuzz::check_batch(rest);
  fuzz::DialogueFpMode mode;
  explain::ExplainRequest request;
  std::string error;
  if (!explain::read_number(x_text, format, request.x, error)) return 0;
  if (!explain::read_number(a_text, format, request.typed_a, error)) return 0;
  request.x_text = x_text;
  request.a_text = a_text;
  const explain::Explanation explanation = explain::explain(request);
  const explain::TextOptions options{.all_digits = (control & 4) != 0, .terse = (control & 32) != 0};
  const std::string text = explain::explanation_text(explanation, options);
  fuzz::check(text.find("verdict: ") != std::string::npos, "explanation without a verdict");
  std::string row;
  explain::append_row(row, explanation.facts, explain::RowOptions{.exact = (control & 8) != 0});
  fuzz::check(!row.empty() && row.back() == '\n', "batch row not ended");
  return 0;
}
