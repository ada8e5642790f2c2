// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "explain/model/format.hpp"

namespace fpsum::explain {

// The exact value multiple * 2^power as a teacher writes it on a board: a
// plain number where it has at most kPlainLength characters ("24", "0.5",
// "0.015625"), else a power of two ("2^-149", "3·2^-149", "2^30"). Never
// rounded, never in E notation.
inline constexpr std::size_t kPlainLength = 9;
std::string plain_number(u128 multiple, int power);

// "2^24", or "\u22122^24" when negative: a power of two by its exponent.
std::string power_of_two_text(bool negative, int power);

// A finite value of a format (its sign included) in the same way.
std::string plain_value(const Value& value);

}  // namespace fpsum::explain
