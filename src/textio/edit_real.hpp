// SPDX-License-Identifier: MIT
#pragma once

#include "fpkernel/real_value.hpp"

namespace fpsum::textio {

enum class EditKind : unsigned char {
  Scientific,  // Ew.d
  General,     // Gw.d and Gw.dEe
};

// How a general field writes zero: fixed-point (formatted writes) or
// scientific (free-form output).
enum class ZeroRule : unsigned char { Fixed, Scientific };

struct EditSpec {
  EditKind kind = EditKind::Scientific;
  int width = 0;            // w
  int digits = 0;           // d
  int exponent_digits = 0;  // e; 0 when the field has no exponent width
  int scale = 0;            // the scale factor in force (the program uses 1)
  ZeroRule zero_rule = ZeroRule::Fixed;
};

// Edit real: writes exactly spec.width bytes of the field for `value` into
// `field` and nothing outside them. Returns true when the value did not fit
// and the field holds spec.width asterisks.
bool edit_real(const RealValue& value, const EditSpec& spec, char* field);

}  // namespace fpsum::textio
