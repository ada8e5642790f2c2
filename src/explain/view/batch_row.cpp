// SPDX-License-Identifier: MIT
// One row of a batch: CSV or JSON, the dialogue's fields, the verdict, what
// was typed, plain numbers, and the exact values.
#include "explain/view/batch_row.hpp"

#include <array>

#include "explain/model/exact_of.hpp"
#include "explain/view/digit_lines.hpp"
#include "explain/view/json_writer.hpp"
#include "explain/view/plain_number.hpp"
#include "explain/view/verdict_text.hpp"

namespace fpsum::explain {
namespace {

constexpr std::array<std::string_view, 9> kFieldColumns = {"precision", "x",     "a",        "a_is_ulp", "ulp",
                                                           "sum",       "sum_1", "x_plus_a", "verdict"};
constexpr std::array<std::string_view, 8> kValueColumns = {"x_typed",   "a_typed",     "x_value",       "a_value",
                                                           "ulp_value", "sum_value",   "sum_1_value",   "x_plus_a_value"};
constexpr std::array<std::string_view, 7> kExactColumns = {"x_exact",     "a_exact",
                                                           "ulp_exact",   "sum_exact",
                                                           "sum_1_exact", "x_plus_a_rounded_exact",
                                                           "x_plus_a_unrounded_exact"};
constexpr std::string_view kWordsColumn = "verdict_words";  // after "verdict", with --words

// An exact cell of more than this many characters is shortened, as the
// explanation shortens a number of more than four lines.
constexpr std::size_t kExactCellLimit = 256;

std::string exact_text(const Value& value) {
  if (is_nan(value)) return "NaN";
  if (!is_finite(value)) return is_negative(value) ? "-Infinity" : "Infinity";
  return decimal_expansion(exact_of(value));
}

// Writes name/value pairs as CSV cells (quoted when they hold a comma, a
// quote or a line end) or as JSON members (strings escaped).
class RowWriter {
 public:
  RowWriter(std::string& out, bool json) : out_(out), json_(json) { out_ += json_ ? "{" : ""; }
  void text(std::string_view name, std::string_view value) {
    separate(name);
    if (json_) {
      append_json_string(out_, value);
    } else {
      csv_cell(value);
    }
  }
  void flag(std::string_view name, bool value) {
    separate(name);
    out_ += value ? "true" : "false";
  }
  void finish() { out_ += json_ ? "}\n" : "\n"; }

 private:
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

  std::string& out_;
  bool json_;
  bool first_ = true;
};

template <std::size_t N>
void add_names(std::string& header, const std::array<std::string_view, N>& names) {
  for (std::string_view name : names) {
    if (!header.empty()) header += ',';
    header += name;
  }
}

}  // namespace

std::string csv_header(const RowOptions& options) {
  std::string header;
  add_names(header, kFieldColumns);
  if (options.words) add_names(header, std::array{kWordsColumn});
  add_names(header, kValueColumns);
  if (options.exact) add_names(header, kExactColumns);
  header += '\n';
  return header;
}

void append_row(std::string& out, const ExperimentFacts& facts, const RowOptions& options) {
  const ExperimentResult& result = facts.result;
  const ReportFields& fields = facts.fields;
  RowWriter row(out, options.json);
  row.text(kFieldColumns[0], shape_of(result.x.format).name);
  // fpsum has no report in the 16-bit formats: their field columns hold the
  // shortest decimals, as their value columns do.
  const bool fpsum_format = is_fpsum_format(result.x.format);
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
  const Value* values[] = {&result.x, &result.a, &result.ulp, &result.sum, &result.sum_1, &result.x_plus_a};
  for (std::size_t i = 0; i < 6; ++i) row.text(kValueColumns[i + 2], plain_number(*values[i]).view());
  if (options.exact) {
    const auto cell = [&](const std::string& digits) {
      return shortened_number(digits, options.all_digits, kExactCellLimit);
    };
    for (std::size_t i = 0; i < 6; ++i) row.text(kExactColumns[i], cell(exact_text(*values[i])));
    const std::optional<ExactValue> unrounded = unrounded_sum(facts);
    row.text(kExactColumns[6], unrounded ? cell(decimal_expansion(*unrounded)) : exact_text(result.x_plus_a));
  }
  row.finish();
}

}  // namespace fpsum::explain
