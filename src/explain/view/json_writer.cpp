// SPDX-License-Identifier: MIT
// JSON text, written in one pass.
#include "explain/view/json_writer.hpp"

namespace fpsum::explain {

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

void JsonWriter::member(std::string_view name) {
  // Every member except the first in the current object or array is preceded by a comma. An empty
  // name writes no key, which is how array elements are written.
  if (!first_) out_ += ',';
  first_ = false;
  if (name.empty()) return;
  append_json_string(out_, name);
  out_ += ':';
}

void JsonWriter::open(std::string_view name, char bracket) {
  member(name);
  out_ += bracket;
  // Resetting first_ keeps a comma from being written before the first member inside the new
  // container.
  first_ = true;
}

void JsonWriter::close(char bracket) {
  out_ += bracket;
  // Setting first_ after the bracket makes the next sibling of the closed container get its comma.
  first_ = false;
}

void JsonWriter::string(std::string_view name, std::string_view value) {
  member(name);
  append_json_string(out_, value);
}

void JsonWriter::number(std::string_view name, long long value) {
  member(name);
  out_ += std::to_string(value);
}

void JsonWriter::boolean(std::string_view name, bool value) {
  member(name);
  out_ += value ? "true" : "false";
}

void JsonWriter::null(std::string_view name) {
  member(name);
  out_ += "null";
}

}  // namespace fpsum::explain
