// SPDX-License-Identifier: MIT
#pragma once

#include <initializer_list>

#include "console/output_unit.hpp"
#include "textio/format.hpp"
#include "textio/output_item.hpp"

namespace fpsum::textio {

// A formatted write statement: lays `items` out on `unit` under `format`,
// writing every record it completes; the format restarts while items remain.
void write_formatted(console::OutputUnit& unit, const Format& format,
                     std::initializer_list<OutputItem> items);

}  // namespace fpsum::textio
