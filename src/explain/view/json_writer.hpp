// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace fpsum::explain {

// `text` as a JSON string, quotes included: quotes and backslashes escaped,
// control bytes as \u00XX; other bytes pass as they are.
void append_json_string(std::string& out, std::string_view text);

// A JSON document written in order: objects, arrays and members. The caller
// nests begin/end pairs; separators are placed here.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  void begin_object(std::string_view name = {}) { open(name, '{'); }
  void end_object() { close('}'); }
  void begin_array(std::string_view name = {}) { open(name, '['); }
  void end_array() { close(']'); }
  void string(std::string_view name, std::string_view value);
  void number(std::string_view name, long long value);
  void boolean(std::string_view name, bool value);
  void null(std::string_view name);
  // An array element has no name: pass "".
  void string_element(std::string_view value) { string({}, value); }

 private:
  void member(std::string_view name);
  void open(std::string_view name, char bracket);
  void close(char bracket);

  std::string& out_;
  bool first_ = true;
};

}  // namespace fpsum::explain
