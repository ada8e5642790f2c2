// SPDX-License-Identifier: MIT
#pragma once

#include <iterator>
#include <string>

#include "explain/model/format.hpp"

namespace fpsum::explain {

// The decimal digits of an unsigned integer of up to 128 bits ("0" for 0).
inline std::string integer_text(u128 value) {
  char reversed[40];
  std::size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  return std::string(std::make_reverse_iterator(reversed + count), std::make_reverse_iterator(reversed));
}

}  // namespace fpsum::explain
