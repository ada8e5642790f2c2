// SPDX-License-Identifier: MIT
// The dialogue's number fields, taken from its own format table and written
// by the same edit routine.
#include "explain/report_fields.hpp"

#include "dialogue/experiment_variants.hpp"
#include "explain/format_shape.hpp"
#include "textio/free_form_fields.hpp"

namespace fpsum::explain {
namespace {

// The field of a format such as (A,1PG15.7): its real descriptor with the
// scale factor before it, zero written in fixed form as formatted writes do.
constexpr textio::EditSpec real_field_of(const textio::Format& format) {
  textio::EditSpec spec;
  for (const textio::Descriptor& descriptor : format.descriptors()) {
    if (descriptor.kind == textio::DescriptorKind::ScaleFactor) spec.scale = descriptor.scale;
    if (descriptor.kind != textio::DescriptorKind::EditE && descriptor.kind != textio::DescriptorKind::EditG) continue;
    spec.kind = descriptor.kind == textio::DescriptorKind::EditE ? textio::EditKind::Scientific
                                                                 : textio::EditKind::General;
    spec.width = descriptor.width;
    spec.digits = descriptor.digits;
    spec.exponent_digits = descriptor.exponent_digits;
    spec.zero_rule = textio::ZeroRule::Fixed;
  }
  return spec;
}

struct FieldSpecs {
  textio::EditSpec x, value, free_form;
};

template <class T>
constexpr FieldSpecs specs_for(Precision precision) {
  using V = dialogue::Variant<T>;
  return {real_field_of(V::kXFormat), real_field_of(V::kValueFormat), textio::free_form_real_field(precision)};
}

constexpr FieldSpecs kSpecs[] = {
    specs_for<float>(Precision::Single),
    specs_for<double>(Precision::Double),
    specs_for<Binary128>(Precision::Quad),
};

}  // namespace

std::string_view Field::trimmed() const {
  std::string_view text = view();
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

Field edit_field(const RealValue& value, const textio::EditSpec& spec) {
  Field field;
  field.width = spec.width < static_cast<int>(sizeof field.text) ? spec.width : 0;
  if (field.width > 0) (void)textio::edit_real(value, spec, field.text);
  return field;
}

ReportFields report_fields(const ExperimentResult& result) {
  const FieldSpecs& specs = kSpecs[static_cast<int>(precision_of(result.x))];
  ReportFields fields;
  fields.x = edit_field(result.x, specs.x);
  fields.a = edit_field(result.a, specs.value);
  fields.ulp = edit_field(result.ulp, specs.free_form);
  // sum_1 is a itself unless x is infinite or NaN, and sum often is too: the
  // same bits in the same field give the same characters.
  fields.sum = bits_of(result.sum) == bits_of(result.a) ? fields.a : edit_field(result.sum, specs.value);
  fields.sum_1 = bits_of(result.sum_1) == bits_of(result.a) ? fields.a : edit_field(result.sum_1, specs.value);
  fields.x_plus_a = edit_field(result.x_plus_a, specs.free_form);
  return fields;
}

Field report_x_field(const RealValue& x) { return edit_field(x, kSpecs[static_cast<int>(precision_of(x))].x); }

ReportLabels report_labels(Precision precision) {
  switch (precision) {
    case Precision::Single: return {dialogue::Variant<float>::kSumLabel, dialogue::Variant<float>::kUlpLabel};
    case Precision::Double: return {dialogue::Variant<double>::kSumLabel, dialogue::Variant<double>::kUlpLabel};
    case Precision::Quad: break;
  }
  return {dialogue::Variant<Binary128>::kSumLabel, dialogue::Variant<Binary128>::kUlpLabel};
}

}  // namespace fpsum::explain
