// SPDX-License-Identifier: MIT
#pragma once

#include <initializer_list>

#include "console/output_unit.hpp"
#include "textio/output_item.hpp"

namespace fpsum::textio {

// A free-form write statement: lays `items` out in records of at most 80
// columns on `unit`; an empty list writes a record holding one blank.
void write_free_form(console::OutputUnit& unit, std::initializer_list<OutputItem> items);

}  // namespace fpsum::textio
