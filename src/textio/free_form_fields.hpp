// SPDX-License-Identifier: MIT
#pragma once

#include "fpkernel/precision.hpp"
#include "textio/edit_real.hpp"

namespace fpsum::textio {

// The field free-form output gives a real of each precision: 1PG15.7E2,
// 1PG24.15E3 and 1PG43.33E4, zero written in scientific form.
constexpr EditSpec free_form_real_field(Precision precision) {
  constexpr auto field = [](int width, int digits, int exponent_digits) {
    return EditSpec{EditKind::General, width, digits, exponent_digits, 1, ZeroRule::Scientific};
  };
  switch (precision) {
    case Precision::Single: return field(15, 7, 2);
    case Precision::Double: return field(24, 15, 3);
    case Precision::Quad: break;
  }
  return field(43, 33, 4);
}

}  // namespace fpsum::textio
