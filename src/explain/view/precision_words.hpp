// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "explain/model/format.hpp"

namespace fpsum::explain {

// The format's name in the language in use, as the word that qualifies
// "precision": "single" in English, "simplă" in Romanian. Data (batch rows,
// JSON members) keeps shape_of(format).name.
std::string_view precision_word(Format format);

}  // namespace fpsum::explain
