// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "fpkernel/real_value.hpp"

namespace fpsum::explain {

// An SVG picture of (x + a) - x against a for a from 0 to 3 ulp(x),
// computed with the dialogue's arithmetic in the mode in force, in
// `document`. Returns false with a message in `error` when x has no such
// picture (infinite, NaN, ulp(x) zero).
bool plot_svg(const RealValue& x, std::string& document, std::string& error);

// Writes the picture of plot_svg to `path`. Returns false with a message in
// `error` when x has no picture or the file cannot be written.
bool write_plot(const std::string& path, const RealValue& x, std::string& error);

}  // namespace fpsum::explain
