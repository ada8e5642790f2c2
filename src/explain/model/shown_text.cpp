// SPDX-License-Identifier: MIT
// Input quoted in messages: one printable line, never the whole of a huge
// token.
#include "explain/model/shown_text.hpp"

#include "explain/lang/translate.hpp"

namespace fpsum::explain {
namespace {

constexpr std::size_t kShownBytes = 80;

void append_escaped(std::string& out, char c) {
  const auto byte = static_cast<unsigned char>(c);
  switch (c) {
    case '\0': out += "\\0"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\\': out += "\\\\"; return;
    default: break;
  }
  if (byte < 0x20 || byte == 0x7f) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
    return;
  }
  out += c;
}

}  // namespace

std::string quoted_text(std::string_view text) {
  const bool shortened = text.size() > kShownBytes;
  std::string out = "'";
  for (char c : text.substr(0, kShownBytes)) append_escaped(out, c);
  if (!shortened) return out + "'";
  // TRANSLATORS: a long input shown cut short: its first bytes in quotes,
  // then the count of all its bytes.
  return fill(tr_plural("{}...' ({} byte)", "{}...' ({} bytes)", text.size()), out, std::to_string(text.size()));
}

}  // namespace fpsum::explain
