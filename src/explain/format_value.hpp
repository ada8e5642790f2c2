// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "explain/format_shape.hpp"

namespace fpsum::explain {

// The value multiple * 2^power in `precision`, positive, when the format
// holds it exactly (a finite value, no bit lost); nothing otherwise. Built
// from the format's widths alone, so any IEEE binary format fits.
std::optional<RealValue> exact_format_value(Precision precision, u128 multiple, int power);

}  // namespace fpsum::explain
