// SPDX-License-Identifier: MIT
#include "dialogue/experiment.hpp"

#include "dialogue/dialogue_formats.hpp"
#include "dialogue/experiment_variants.hpp"
#include "fpkernel/ulp.hpp"
#include "textio/formatted_write.hpp"
#include "textio/free_form_output.hpp"
#include "textio/number_input.hpp"

namespace fpsum::dialogue {
namespace {

using namespace formats;

template <class T>
void write_heading(const ExperimentUnits& units) {
  using V = Variant<T>;
  // Only one of the two headings is non-empty in each variant: single and double announce
  // themselves on the console, while quad writes its pre-heading to the report before any input is
  // read.
  if (!V::kConsoleHeading.empty()) write_formatted(units.console, kEmptyThenText, {V::kConsoleHeading});
  // The quad pre-heading stays in the report even if the experiment ends early.
  if (!V::kQuadPreHeading.empty()) write_formatted(units.report, kEmptyThenText, {V::kQuadPreHeading});
}

// Each value is computed just before it is written.
template <class T>
void write_section(console::OutputUnit& report, const T& x, const T& a, bool a_is_ulp) {
  using V = Variant<T>;
  write_formatted(report, kEmptyThenText, {V::kReportHeading});
  write_formatted(report, kText, {V::kHyphens});
  // x has its own format because double and quad write x in E editing and the other values in G
  // editing.
  write_formatted(report, V::kXFormat, {" x =", RealValue{x}});
  write_formatted(report, V::kValueFormat, {" a =", RealValue{a}});
  // The note follows a's line only when the typed a was zero, so the reader knows a was replaced.
  if (a_is_ulp) textio::write_free_form(report, {"(a =ulp)"});
  const T sum = V::sum(x, a);
  write_formatted(report, V::kSumFormat, {V::kSumLabel, RealValue{sum}});
  const T sum_1 = V::sum_1(x, a);
  write_formatted(report, V::kValueFormat, {" sum_1 =", RealValue{sum_1}});
  const T x_plus_a = V::x_plus_a(x, a);
  textio::write_free_form(report, {"(x+a: ", RealValue{x_plus_a}, ")"});
}

template <class T>
void run_variant(T& x, T& a, const ExperimentUnits& units) {
  using V = Variant<T>;
  write_heading<T>(units);
  write_formatted(units.console, kEmptyThenPrompt, {"Introdu x: "});
  textio::read_real(units.input, x);
  // ulp(x) is shown before a is read, so the user can choose a relative to it.
  textio::write_free_form(units.console, {V::kUlpLabel, RealValue{ulp(x)}});
  write_formatted(units.console, kPrompt, {"Introdu a (0. => a = ulp(x)): "});
  textio::read_real(units.input, a);
  const bool a_is_ulp = V::is_zero(a);
  // a is a reference into ExperimentValues, so the stored a becomes ulp(x); the next experiment of
  // this precision keeps that value, not the zero that was typed.
  if (a_is_ulp) a = ulp(x);
  write_section(units.report, x, a, a_is_ulp);
}

}  // namespace

// Each precision has its own pair of fields, so switching precision does not disturb the others'
// remembered values.
void run_experiment(Precision precision, ExperimentValues& values, const ExperimentUnits& units) {
  switch (precision) {
    case Precision::Single: run_variant(values.single_x, values.single_a, units); break;
    case Precision::Double: run_variant(values.double_x, values.double_a, units); break;
    case Precision::Quad: run_variant(values.quad_x, values.quad_a, units); break;
  }
}

}  // namespace fpsum::dialogue
