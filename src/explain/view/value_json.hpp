// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "explain/model/format.hpp"
#include "explain/view/json_writer.hpp"

namespace fpsum::explain {

// The format and the mode an object speaks of, as its first members:
// format, ieee, p, exponent_bits, flush_asked, flush_to_zero.
void format_members(JsonWriter& json, Format format, bool flush_asked, bool flushing);

// A value's members in JSON: bits (hexadecimal), kind (normal, subnormal,
// zero, infinity, nan), sign, biased_exponent, fraction (binary), exact
// (every decimal digit, or Infinity, -Infinity, NaN), hex (or null) and
// number (the shortest text that reads back, as a batch's value columns).
void value_members(JsonWriter& json, const Value& value);
// The same as an object member named `name`.
void value_object(JsonWriter& json, std::string_view name, const Value& value);

// A text's sections ("sections": heading and lines each) and the words of
// the glossary it used ("glossary"), as members.
class TextBlock;
void text_members(JsonWriter& json, TextBlock& block);

}  // namespace fpsum::explain
