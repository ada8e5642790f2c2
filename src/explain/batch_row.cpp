// SPDX-License-Identifier: MIT
// One row of a batch: CSV or JSON, the dialogue's fields and the verdict.
#include "explain/batch_row.hpp"

#include <array>

#include "decimal/binary_parts.hpp"
#include "explain/exact_of.hpp"
#include "explain/format_shape.hpp"
#include "explain/report_fields.hpp"

namespace fpsum::explain {
namespace {

// The CSV header's columns in row order. append_row names each cell by its index into this array,
// so the two orders must agree. In JSON the same words become the member names.
constexpr std::array<std::string_view, 9> kColumns = {"precision", "x",   "a",     "a_is_ulp", "ulp",
                                                      "sum",       "sum_1", "x_plus_a", "verdict"};
// Appended after kColumns only with exact. The i-th name pairs with the i-th pointer in
// append_row's values array, x through x_plus_a.
constexpr std::array<std::string_view, 6> kExactColumns = {"x_exact",   "a_exact",     "ulp_exact",
                                                           "sum_exact", "sum_1_exact", "x_plus_a_exact"};

// NaN and the infinities have no decimal expansion, so they are spelled out. Every other value
// goes through exact_of and its full decimal digits.
std::string exact_text(const RealValue& value) {
  const decimal::BinaryParts parts = decimal::binary_parts(value);
  if (parts.kind == decimal::BinaryParts::Kind::NaN) return "NaN";
  if (parts.kind == decimal::BinaryParts::Kind::Infinity) return parts.negative ? "-Infinity" : "Infinity";
  return decimal_expansion(exact_of(value));
}

// Writes name/value pairs as CSV cells or JSON members.
class RowWriter {
 public:
  // In CSV mode the names are dropped and the values are bare cells. In JSON mode the object opens
  // here and each pair becomes "name":value.
  RowWriter(std::string& out, bool json) : out_(out), json_(json) { out_ += json_ ? "{" : ""; }
  void text(std::string_view name, std::string_view value) {
    separate(name);
    if (json_) out_ += '"';
    out_ += value;
    if (json_) out_ += '"';
  }
  // A flag is never quoted, so JSON gets a real boolean and CSV gets the word true or false.
  void flag(std::string_view name, bool value) {
    separate(name);
    out_ += value ? "true" : "false";
  }
  void finish() { out_ += json_ ? "}\n" : "\n"; }

 private:
  // Puts a comma before every pair but the first. For example, three pairs in JSON give
  // {"a":..,"b":..,"c":..}.
  void separate(std::string_view name) {
    if (!first_) out_ += ',';
    first_ = false;
    if (!json_) return;
    out_ += '"';
    out_ += name;
    out_ += "\":";
  }
  std::string& out_;
  bool json_;
  bool first_ = true;
};

}  // namespace

// Only CSV output needs this, since JSON rows carry their own member names. With exact false it
// gives the nine names joined by commas plus a newline; with exact true it gives fifteen.
std::string csv_header(bool exact) {
  std::string header;
  const auto add = [&header](std::string_view column) {
    if (!header.empty()) header += ',';
    header += column;
  };
  for (std::string_view column : kColumns) add(column);
  if (exact) {
    for (std::string_view column : kExactColumns) add(column);
  }
  header += '\n';
  return header;
}

void append_row(std::string& out, const ExperimentResult& result, const Judgement& judgement, bool exact, bool json) {
  const ReportFields fields = report_fields(result);
  RowWriter row(out, json);
  row.text(kColumns[0], shape_of(precision_of(result.x)).name);
  row.text(kColumns[1], fields.x.trimmed());
  row.text(kColumns[2], fields.a.trimmed());
  row.flag(kColumns[3], result.a_is_ulp);
  row.text(kColumns[4], fields.ulp.trimmed());
  row.text(kColumns[5], fields.sum.trimmed());
  row.text(kColumns[6], fields.sum_1.trimmed());
  row.text(kColumns[7], fields.x_plus_a.trimmed());
  row.text(kColumns[8], verdict_word(judgement.verdict));
  if (exact) {
    // Pointers keep the six values in kExactColumns order without copying them.
    const RealValue* values[] = {&result.x, &result.a, &result.ulp, &result.sum, &result.sum_1, &result.x_plus_a};
    for (std::size_t i = 0; i < kExactColumns.size(); ++i) row.text(kExactColumns[i], exact_text(*values[i]));
  }
  row.finish();
}

}  // namespace fpsum::explain
