// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "explain/model/format.hpp"

namespace fpsum::explain {

// A value written as a plain decimal number that spreadsheets and the usual
// number readers (Python's float(), strtod) take: the shortest text that
// reads back to the same value of the format ("0.1", "1e+08"), laid out as
// C's %g does; for quad 36 significant digits in scientific form, which
// read back to the same binary128 value. Infinities and NaNs as "inf",
// "-inf" and "nan".
struct PlainNumber {
  char text[48];
  int size = 0;

  std::string_view view() const { return {text, static_cast<std::size_t>(size)}; }
};
PlainNumber plain_number(const Value& value);

}  // namespace fpsum::explain
