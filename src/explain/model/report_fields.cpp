// SPDX-License-Identifier: MIT
// The dialogue's number fields, taken from its own format table and written
// by the same edit routine.
#include "explain/model/report_fields.hpp"

#include <algorithm>
#include <string>

#include "dialogue/experiment_variants.hpp"
#include "explain/model/exact_of.hpp"
#include "textio/free_form_fields.hpp"

namespace fpsum::explain {
namespace {

// The field of a format such as (A,1PG15.7): its real descriptor with the
// scale factor before it, zero written in fixed form as formatted writes do.
constexpr textio::EditSpec real_field_of(const textio::Format& format) {
  // Walks every descriptor. A scale factor sets scale whenever it appears, and each E or G
  // descriptor overwrites kind, width, digits and exponent digits, so the last E or G wins. A
  // format with neither keeps a default spec apart from the scale.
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

// specs_of indexes this table by the integer value of a Format, so its three entries must stay in
// the enum's order for those formats.
constexpr FieldSpecs kSpecs[] = {
    specs_for<float>(Precision::Single),
    specs_for<double>(Precision::Double),
    specs_for<Binary128>(Precision::Quad),
};

const FieldSpecs& specs_of(Format format) { return kSpecs[static_cast<int>(format)]; }

// The digits of an exact decimal expansion around its point, padded so that
// two expansions line up digit for digit.
struct AlignedDigits {
  std::string integer, fraction;
};

// Drops a leading minus and splits at the point; an expansion with no point gives an empty
// fraction.
AlignedDigits aligned_digits(const ExactValue& value) {
  std::string text = decimal_expansion(value);
  if (!text.empty() && text.front() == '-') text.erase(0, 1);
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return {text, ""};
  return {text.substr(0, point), text.substr(point + 1)};
}

// The first significant digit, from 1, where two different finite values
// differ, counted from the first digit that is not 0 in either.
int first_differing_digit(const Value& a, const Value& b) {
  // Integers are padded with zeros on the left and fractions on the right to a common length, so
  // each position is the same power of ten in both. For 1.2345 and 1.2399 the strings are 12345
  // and 12399, the first non-zero digit is at position 0, and they first differ at position 3,
  // giving 4.
  AlignedDigits left = aligned_digits(exact_of(a)), right = aligned_digits(exact_of(b));
  const std::size_t integer_size = std::max(left.integer.size(), right.integer.size());
  const std::size_t fraction_size = std::max(left.fraction.size(), right.fraction.size());
  const auto line_up = [&](AlignedDigits& digits) {
    return std::string(integer_size - digits.integer.size(), '0') + digits.integer + digits.fraction +
           std::string(fraction_size - digits.fraction.size(), '0');
  };
  const std::string one = line_up(left), other = line_up(right);
  std::size_t first_significant = one.size();
  for (std::size_t i = 0; i < one.size(); ++i) {
    if (one[i] != '0' || other[i] != '0') {
      first_significant = i;
      break;
    }
  }
  for (std::size_t i = first_significant; i < one.size(); ++i) {
    if (one[i] != other[i]) return static_cast<int>(i - first_significant) + 1;
  }
  // Signs were dropped, so two values equal in magnitude but opposite in sign also give 0.
  return 0;
}

HiddenDifference hidden_difference(const Value& shown, const Value& beside, const Field& shown_field,
                                   const Field& beside_field) {
  HiddenDifference difference;
  // Values that compare equal, values that are not finite, and zeros report nothing.
  if (shown == beside || !is_finite(shown) || !is_finite(beside) || is_zero(shown) || is_zero(beside)) {
    return difference;
  }
  // The difference is hidden only when both fields print exactly the same characters.
  if (shown_field.view() != beside_field.view()) return difference;
  difference.hidden = true;
  // digits_shown is how many digits the field printed; first_difference is the digit where the
  // values part.
  difference.digits_shown = shown_field.significant_digits();
  difference.first_difference = first_differing_digit(shown, beside);
  return difference;
}

}  // namespace

// Strips spaces from both ends of the field's text.
std::string_view Field::trimmed() const {
  std::string_view text = view();
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Counts digits from the first non-zero one, skipping a point or a leading sign, and stops at an
// exponent letter E, D or Q or at a sign after the digits have started. " 1.234500E+03" gives 7
// and "0.0012" gives 2.
int Field::significant_digits() const {
  const std::string_view text = trimmed();
  int digits = 0;
  bool started = false;
  for (const char c : text) {
    if (c == 'E' || c == 'D' || c == 'Q' || ((c == '+' || c == '-') && started)) break;
    if (c < '0' || c > '9') continue;
    started = started || c != '0';
    if (started) ++digits;
  }
  return digits;
}

Field edit_field(const Value& value, const textio::EditSpec& spec) {
  Field field;
  // A spec width that does not fit the text buffer gives a field of width 0 with nothing edited.
  // The status of the edit is not checked.
  field.width = spec.width < static_cast<int>(sizeof field.text) ? spec.width : 0;
  if (field.width > 0) (void)textio::edit_real(real_of(value), spec, field.text);
  return field;
}

ReportFields report_fields(const ExperimentResult& result) {
  const FieldSpecs& specs = specs_of(result.x.format);
  ReportFields fields;
  fields.x = edit_field(result.x, specs.x);
  fields.a = edit_field(result.a, specs.value);
  // ulp and x + a use the free-form field, not the format's own descriptors.
  fields.ulp = edit_field(result.ulp, specs.free_form);
  // sum_1 is a itself unless x is infinite or NaN, and sum often is too: the
  // same bits in the same field give the same characters.
  fields.sum = result.sum == result.a ? fields.a : edit_field(result.sum, specs.value);
  fields.sum_1 = result.sum_1 == result.a ? fields.a : edit_field(result.sum_1, specs.value);
  fields.x_plus_a = edit_field(result.x_plus_a, specs.free_form);
  return fields;
}

// The x field alone, with the same spec report_fields uses for x.
Field report_x_field(const Value& x) { return edit_field(x, specs_of(x.format).x); }

Field sum_field(const Value& value) { return edit_field(value, specs_of(value.format).value); }

// Single and Double have labels of their own; every other format, Half and BFloat16 included, uses
// the Binary128 labels.
ReportLabels report_labels(Format format) {
  switch (format) {
    case Format::Single: return {dialogue::Variant<float>::kSumLabel, dialogue::Variant<float>::kUlpLabel};
    case Format::Double: return {dialogue::Variant<double>::kSumLabel, dialogue::Variant<double>::kUlpLabel};
    default: break;
  }
  return {dialogue::Variant<Binary128>::kSumLabel, dialogue::Variant<Binary128>::kUlpLabel};
}

ReportLimits report_limits(const ExperimentResult& result, const ReportFields& fields) {
  ReportLimits limits;
  // x is edited again in the free-form field, so x + a is compared with x in the same kind of
  // field; the sum is compared with a in the value field.
  const Field x_free_form = edit_field(result.x, specs_of(result.x.format).free_form);
  limits.x_plus_a = hidden_difference(result.x_plus_a, result.x, fields.x_plus_a, x_free_form);
  limits.sum = hidden_difference(result.sum, result.a, fields.sum, fields.a);
  return limits;
}

}  // namespace fpsum::explain
