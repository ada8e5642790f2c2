// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

namespace fpsum::runtime {

// Text built into storage the caller provides, the way diagnostics must be
// built inside signal handlers: no heap, no locks, no locale. Text that does
// not fit is cut at the end of the storage and the buffer is marked full.
class TextBuffer {
 public:
  TextBuffer(char* storage, std::size_t capacity) : data_(storage), capacity_(capacity) {}

  void append(std::string_view text);
  void append_repeated(char c, std::size_t count);
  void append_decimal(long value);
  // Hexadecimal digits of `value`, at least `min_digits` of them.
  void append_hex(unsigned long value, std::size_t min_digits, bool upper_case);
  // `text` left-aligned in `width` columns, cut to `width`.
  void append_left(std::string_view text, std::size_t width);
  // `text` right-aligned in `width` columns, cut to `width`.
  void append_right(std::string_view text, std::size_t width);

  bool full() const { return full_; }  // something was cut
  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_, size_}; }

 private:
  char* data_;
  std::size_t capacity_;
  std::size_t size_ = 0;
  bool full_ = false;
};

}  // namespace fpsum::runtime
