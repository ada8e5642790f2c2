// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "explain/model/format.hpp"

namespace fpsum::explain {

// The value multiple * 2^power in `precision`, positive, when the format
// holds it exactly (a finite value, no bit lost); nothing otherwise. Built
// from the format's widths alone, so any IEEE binary format fits.
std::optional<Value> exact_format_value(Format format, u128 multiple, int power);

}  // namespace fpsum::explain
