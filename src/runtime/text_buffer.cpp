// SPDX-License-Identifier: MIT
#include "runtime/text_buffer.hpp"

#include <algorithm>

namespace fpsum::runtime {

void TextBuffer::append(std::string_view text) {
  // The subtraction cannot wrap because every append adds at most the room that is left, so size_
  // never passes capacity_.
  const std::size_t room = capacity_ - size_;
  const std::size_t count = std::min(room, text.size());
  std::copy_n(text.data(), count, data_ + size_);
  size_ += count;
  // The text is cut where the storage ends, and full_ is never cleared once set. For example, with
  // capacity 10 and size 8, appending "abcd" copies "ab", size becomes 10, and the buffer is
  // marked full.
  if (count < text.size()) full_ = true;
}

void TextBuffer::append_repeated(char c, std::size_t count) {
  const std::size_t room = capacity_ - size_;
  const std::size_t placed = std::min(room, count);
  std::fill_n(data_ + size_, placed, c);
  size_ += placed;
  if (placed < count) full_ = true;
}

void TextBuffer::append_decimal(long value) {
  // Digits are produced backwards into a scratch array wide enough for any long.
  char digits[24];
  std::size_t start = sizeof digits;
  // The negation is done in unsigned arithmetic so that the most negative long gets its magnitude,
  // which negating the long itself would overflow.
  unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value)
                                      : static_cast<unsigned long>(value);
  // A do-while loop writes at least one digit, so zero prints as "0".
  do {
    digits[--start] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[--start] = '-';
  append({digits + start, sizeof digits - start});
}

void TextBuffer::append_hex(unsigned long value, std::size_t min_digits, bool upper_case) {
  const char* alphabet = upper_case ? "0123456789ABCDEF" : "0123456789abcdef";
  char digits[2 * sizeof(unsigned long)];
  std::size_t start = sizeof digits;
  do {
    digits[--start] = alphabet[value & 0xF];
    value >>= 4;
  } while (value != 0);
  const std::size_t count = sizeof digits - start;
  // The padding zeros go before the digits. For example, 0x1F with min_digits 8 gives "0000001F".
  if (count < min_digits) append_repeated('0', min_digits - count);
  append({digits + start, count});
}

void TextBuffer::append_left(std::string_view text, std::size_t width) {
  const std::string_view shown = text.substr(0, width);
  append(shown);
  // substr keeps at most width characters, so this padding count cannot underflow.
  append_repeated(' ', width - shown.size());
}

void TextBuffer::append_right(std::string_view text, std::size_t width) {
  const std::string_view shown = text.substr(0, width);
  append_repeated(' ', width - shown.size());
  append(shown);
}

}  // namespace fpsum::runtime
