// SPDX-License-Identifier: MIT
#pragma once

#include "fpkernel/precision.hpp"

namespace fpsum::dialogue {

// The precision a one-character answer chooses: S or s single; D, d or 8
// double; Q or q quad; anything else (a blank included) single.
constexpr Precision precision_for_letter(char letter) {
  switch (letter) {
    case 'D':
    case 'd':
    case '8': return Precision::Double;
    case 'Q':
    case 'q': return Precision::Quad;
    default: return Precision::Single;
  }
}

}  // namespace fpsum::dialogue
