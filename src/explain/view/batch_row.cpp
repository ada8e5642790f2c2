// SPDX-License-Identifier: MIT
// One row of a batch: CSV or JSON, the dialogue's fields, the verdict, what
// was typed, plain numbers, and the exact values.
#include "explain/view/batch_row.hpp"

#include <array>

#include "explain/model/exact_of.hpp"
#include "explain/view/digit_lines.hpp"
#include "explain/view/json_writer.hpp"
#include "explain/view/repeat_json.hpp"
#include "explain/view/repeat_text.hpp"
#include "explain/view/plain_number.hpp"
#include "explain/view/verdict_text.hpp"

namespace fpsum::explain {
namespace {

// The order of these names is the order the cells are written in append_row, which indexes them by
// position.
constexpr std::array<std::string_view, 9> kFieldColumns = {"precision", "x",     "a",        "a_is_ulp", "ulp",
                                                           "sum",       "sum_1", "x_plus_a", "verdict"};
// The first two columns are the typed text; the other six are indexed i + 2 in the order of
// append_row's `values` array.
constexpr std::array<std::string_view, 8> kValueColumns = {"x_typed",   "a_typed",     "x_value",       "a_value",
                                                           "ulp_value", "sum_value",   "sum_1_value",   "x_plus_a_value"};
// The first six follow the `values` array order; the seventh is the unrounded sum.
constexpr std::array<std::string_view, 7> kExactColumns = {"x_exact",     "a_exact",
                                                           "ulp_exact",   "sum_exact",
                                                           "sum_1_exact", "x_plus_a_rounded_exact",
                                                           "x_plus_a_unrounded_exact"};
// These are CSV columns only; a JSON row carries all of them in one "repeat" member instead.
constexpr std::array<std::string_view, 10> kRepeatColumns = {
    "repeat_count",          "repeat_sum",          "repeat_sum_value",
    "repeat_exact",          "repeat_error_ulps",   "repeat_error_relative",
    "repeat_stall_step",     "repeat_compensated_value", "repeat_compensated_error_ulps",
    "repeat_compensated_error_relative"};
constexpr std::string_view kWordsColumn = "verdict_words";  // after "verdict", with --words

// An exact cell of more than this many characters is shortened, as the
// explanation shortens a number of more than four lines.
constexpr std::size_t kExactCellLimit = 256;

// NaN and the infinities have no decimal expansion, so they are spelled out; every other value is
// expanded exactly.
std::string exact_text(const Value& value) {
  if (is_nan(value)) return "NaN";
  if (!is_finite(value)) return is_negative(value) ? "-Infinity" : "Infinity";
  return decimal_expansion(exact_of(value));
}

// Writes name/value pairs as CSV cells (quoted when they hold a comma, a
// quote or a line end) or as JSON members (strings escaped).
class RowWriter {
 public:
  // A JSON row opens with a brace; a CSV row opens with nothing.
  RowWriter(std::string& out, bool json) : out_(out), json_(json) { out_ += json_ ? "{" : ""; }
  void text(std::string_view name, std::string_view value) {
    separate(name);
    if (json_) {
      append_json_string(out_, value);
    } else {
      csv_cell(value);
    }
  }
  // A member whose value is JSON text already (JSON rows only).
  void raw(std::string_view name, std::string_view json) {
    separate(name);
    out_ += json;
  }
  void flag(std::string_view name, bool value) {
    separate(name);
    out_ += value ? "true" : "false";
  }
  // Each row ends with a line end, so the output holds one CSV line or one JSON object per row.
  void finish() { out_ += json_ ? "}\n" : "\n"; }

 private:
  // Each cell except the first is preceded by a comma. CSV cells carry no name, because the header
  // supplies the names, so CSV rows must write their cells in csv_header's order.
  void separate(std::string_view name) {
    if (!first_) out_ += ',';
    first_ = false;
    if (!json_) return;
    out_ += '"';
    out_ += name;
    out_ += "\":";
  }
  static bool needs_quotes(std::string_view value) {
    for (const char c : value) {
      if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
    }
    return false;
  }
  // Quotes inside a quoted cell are doubled: a"b is written as "a""b".
  void csv_cell(std::string_view value) {
    if (!needs_quotes(value)) {
      out_ += value;
      return;
    }
    out_ += '"';
    for (const char c : value) {
      if (c == '"') out_ += '"';
      out_ += c;
    }
    out_ += '"';
  }

  // The writer appends to the caller's string by reference, so that string must outlive it.
  std::string& out_;
  bool json_;
  bool first_ = true;
};

template <std::size_t N>
void add_names(std::string& header, const std::array<std::string_view, N>& names) {
  // A comma is written only when the header already has text, so the first name has none.
  for (std::string_view name : names) {
    if (!header.empty()) header += ',';
    header += name;
  }
}

}  // namespace

// The order is: fields, optional words, values, optional exact, then repeat. This is the same
// order append_row writes its cells, and the repeat columns are always present.
std::string csv_header(const RowOptions& options) {
  std::string header;
  add_names(header, kFieldColumns);
  if (options.words) add_names(header, std::array{kWordsColumn});
  add_names(header, kValueColumns);
  if (options.exact) add_names(header, kExactColumns);
  add_names(header, kRepeatColumns);
  header += '\n';
  return header;
}

namespace {

std::string error_cell(const SumError& error, bool relative) {
  // The cell is empty when the error is undefined; a relative error also needs `relative_defined`.
  if (!error.defined || (relative && !error.relative_defined)) return "";
  return significant_text(relative ? error.relative : error.ulps, true);
}

// The running sum of a "repeat N P X A" line: CSV cells, or one JSON member.
void repeat_cells(RowWriter& row, const RepeatExplanation* repeat, const RowOptions& options) {
  // In JSON, a row without a repeat has no "repeat" member at all. In CSV, such a row still writes
  // ten empty cells so its columns stay under the header.
  if (options.json) {
    if (repeat == nullptr) return;
    std::string members;
    JsonWriter json(members);
    json.begin_object();
    repeat_members(json, *repeat);
    json.end_object();
    row.raw("repeat", members);
    return;
  }
  if (repeat == nullptr) {
    for (const std::string_view name : kRepeatColumns) row.text(name, "");
    return;
  }
  const Value& sum = repeat->naive;
  const bool fpsum_format = is_fpsum_format(sum.format);
  const bool compensated = repeat->compensated_run == CompensatedRun::Complete;
  row.text(kRepeatColumns[0], std::to_string(repeat->count));
  // Like the field columns, this is the trimmed report field in fpsum's formats and the plain
  // number otherwise.
  row.text(kRepeatColumns[1], fpsum_format ? std::string(sum_field(sum).trimmed()) : std::string(plain_number(sum).view()));
  row.text(kRepeatColumns[2], plain_number(sum).view());
  row.text(kRepeatColumns[3], repeat->exact_defined ? shortened_number(decimal_expansion(repeat->exact), options.all_digits,
                                                                        kExactCellLimit)
                                                    : "");
  row.text(kRepeatColumns[4], error_cell(repeat->naive_error, false));
  row.text(kRepeatColumns[5], error_cell(repeat->naive_error, true));
  // The stall step is left empty when the running sum never stalled.
  row.text(kRepeatColumns[6], repeat->stall ? std::to_string(repeat->stall->step) : "");
  // The compensated cells are filled only when the compensated run completed; otherwise they stay
  // empty.
  row.text(kRepeatColumns[7], compensated ? std::string(plain_number(repeat->compensated).view()) : "");
  row.text(kRepeatColumns[8], compensated ? error_cell(repeat->compensated_error, false) : "");
  row.text(kRepeatColumns[9], compensated ? error_cell(repeat->compensated_error, true) : "");
}

}  // namespace

void append_row(std::string& out, const ExperimentFacts& facts, const RowOptions& options,
                const RepeatExplanation* repeat) {
  const ExperimentResult& result = facts.result;
  const ReportFields& fields = facts.fields;
  RowWriter row(out, options.json);
  row.text(kFieldColumns[0], shape_of(result.x.format).name);
  // fpsum has no report in the 16-bit formats: their field columns hold the
  // shortest decimals, as their value columns do.
  const bool fpsum_format = is_fpsum_format(result.x.format);
  // Picks the trimmed report field in fpsum's formats and the plain number in the others.
  const auto field = [&](const Field& report_field, const Value& value) {
    return fpsum_format ? std::string(report_field.trimmed()) : std::string(plain_number(value).view());
  };
  row.text(kFieldColumns[1], field(fields.x, result.x));
  row.text(kFieldColumns[2], field(fields.a, result.a));
  row.flag(kFieldColumns[3], result.a_is_ulp);
  row.text(kFieldColumns[4], field(fields.ulp, result.ulp));
  row.text(kFieldColumns[5], field(fields.sum, result.sum));
  row.text(kFieldColumns[6], field(fields.sum_1, result.sum_1));
  row.text(kFieldColumns[7], field(fields.x_plus_a, result.x_plus_a));
  row.text(kFieldColumns[8], verdict_word(facts.judgement.verdict));
  if (options.words) row.text(kWordsColumn, verdict_words(facts.judgement.verdict));
  row.text(kValueColumns[0], facts.x_text);
  row.text(kValueColumns[1], facts.a_text);
  // The order here must match kValueColumns[2..7] and kExactColumns[0..5].
  const Value* values[] = {&result.x, &result.a, &result.ulp, &result.sum, &result.sum_1, &result.x_plus_a};
  for (std::size_t i = 0; i < 6; ++i) row.text(kValueColumns[i + 2], plain_number(*values[i]).view());
  if (options.exact) {
    const auto cell = [&](const std::string& digits) {
      return shortened_number(digits, options.all_digits, kExactCellLimit);
    };
    for (std::size_t i = 0; i < 6; ++i) row.text(kExactColumns[i], cell(exact_text(*values[i])));
    const std::optional<ExactValue> unrounded = unrounded_sum(facts);
    // Without an unrounded sum, the cell falls back to the rounded x_plus_a's exact text.
    row.text(kExactColumns[6], unrounded ? cell(decimal_expansion(*unrounded)) : exact_text(result.x_plus_a));
  }
  // Repeat cells come last, matching the header.
  repeat_cells(row, repeat, options);
  row.finish();
}

}  // namespace fpsum::explain
