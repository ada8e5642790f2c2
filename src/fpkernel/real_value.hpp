// SPDX-License-Identifier: MIT
#pragma once

#include <variant>

#include "fpkernel/binary128.hpp"
#include "fpkernel/precision.hpp"

namespace fpsum {

// A real value of one of the three formats; the alternative is its Precision.
using RealValue = std::variant<float, double, Binary128>;

constexpr Precision precision_of(const RealValue& value) {
  return static_cast<Precision>(value.index());
}

}  // namespace fpsum
