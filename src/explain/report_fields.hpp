// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "explain/experiment_run.hpp"
#include "textio/edit_real.hpp"

namespace fpsum::explain {

// One number field, as edit_real writes it (its blanks included).
struct Field {
  char text[48];
  int width = 0;

  std::string_view view() const { return {text, static_cast<std::size_t>(width)}; }
  // The field without its leading and trailing blanks.
  std::string_view trimmed() const;
};

Field edit_field(const RealValue& value, const textio::EditSpec& spec);

// The number fields of one experiment as the dialogue writes them: x, a,
// sum and sum_1 in the report's fields, ulp(x) on the console line and
// x + a in the (x+a: ...) record, both free-form.
struct ReportFields {
  Field x, a, ulp, sum, sum_1, x_plus_a;
};
ReportFields report_fields(const ExperimentResult& result);

// x in the report's field for x of its precision.
Field report_x_field(const RealValue& x);

// The records of the report with those fields, as the dialogue writes them
// (without their CR LF): " x =  1.0000000E+08", " (x+a:   1.0000001E+08 )".
struct ReportLabels {
  std::string_view sum;  // " sum =" or " sum   ="
  std::string_view ulp;  // "ULP(x): ", "ULP8(x): ", "ULP16(x): "
};
ReportLabels report_labels(Precision precision);

}  // namespace fpsum::explain
