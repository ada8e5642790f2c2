// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "explain/model/experiment_run.hpp"
#include "textio/edit_real.hpp"

namespace fpsum::explain {

// One number field, as edit_real writes it (its blanks included).
struct Field {
  char text[48];
  int width = 0;

  std::string_view view() const { return {text, static_cast<std::size_t>(width)}; }
  // The field without its leading and trailing blanks.
  std::string_view trimmed() const;
  // The significant digits the field shows: those of its significand from
  // the first that is not 0 ("0.100000000000000" shows 15).
  int significant_digits() const;
};

// A value of fpsum's formats in a field.
Field edit_field(const Value& value, const textio::EditSpec& spec);

// The number fields of one experiment as fpsum writes them: x, a, sum and
// sum_1 in the report's fields, ulp(x) on the console line and x + a in the
// (x+a: ...) record, both free-form. fpsum's formats only.
struct ReportFields {
  Field x, a, ulp, sum, sum_1, x_plus_a;
};
ReportFields report_fields(const ExperimentResult& result);

// x in the report's field for x of its format.
Field report_x_field(const Value& x);

// A value in the report's field for a, sum and sum_1 of its format.
Field sum_field(const Value& value);

// The labels of the records with those fields: " sum =" or " sum   =", and
// the console's "ULP(x): ", "ULP8(x): ", "ULP16(x): ".
struct ReportLabels {
  std::string_view sum;
  std::string_view ulp;
};
ReportLabels report_labels(Format format);

// Two different values that one report field shows alike: the record of
// x + a beside x, or sum beside a.
struct HiddenDifference {
  bool hidden = false;       // the field shows them alike although they differ
  int digits_shown = 0;      // significant digits the field keeps
  int first_difference = 0;  // the first significant digit, from 1, where the values differ
};
struct ReportLimits {
  HiddenDifference x_plus_a;  // (x+a: ...) in the free-form field, beside x in that field
  HiddenDifference sum;       // sum beside a, both in the report's field
};
ReportLimits report_limits(const ExperimentResult& result, const ReportFields& fields);

}  // namespace fpsum::explain
