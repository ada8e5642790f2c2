// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "explain/model/format.hpp"

namespace fpsum::explain {

// Writes to `path` an SVG picture of (x + a) - x against a for a from 0 to
// 3 ulp(x), computed with the dialogue's arithmetic in the mode in force.
// Returns false with a message in `error` when x has no such picture
// (infinite, NaN, ulp(x) zero) or the file cannot be written.
bool write_plot(const std::string& path, const Value& x, std::string& error);

}  // namespace fpsum::explain
