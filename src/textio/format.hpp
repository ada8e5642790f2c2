// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace fpsum::textio {

enum class DescriptorKind : unsigned char {
  Text,         // A or Aw: a character item
  Slash,        // /: ends the current record
  NoAdvance,    // $: the record ends without its terminator
  ScaleFactor,  // kP: scale factor for the E and G fields that follow
  EditE,        // Ew.d: a real item in scientific form
  EditG,        // Gw.d or Gw.dEe: a real item in general form
};

struct Descriptor {
  DescriptorKind kind = DescriptorKind::Slash;
  int width = 0;            // w of Aw, Ew.d, Gw.d; 0 for A without a width
  int digits = 0;           // d
  int exponent_digits = 0;  // e of Gw.dEe, else 0
  int scale = 0;            // k of kP

  constexpr bool needs_item() const {
    return kind == DescriptorKind::Text || kind == DescriptorKind::EditE ||
           kind == DescriptorKind::EditG;
  }
};

// A format specification such as "(/,A,1PG15.7)" compiled into its
// descriptor list. Parsing is constexpr, so the program's formats are
// checked and compiled at build time; a malformed one does not compile.
class Format {
 public:
  static constexpr std::size_t kMaxDescriptors = 8;

  static consteval Format parse(std::string_view spec) {
    Format format;
    Parser parser{spec};
    parser.expect('(');
    if (parser.peek() != ')') {
      while (true) {
        const Descriptor descriptor = parser.descriptor();
        format.append(descriptor);
        if (parser.peek() == ')') break;
        // A scale factor may stand directly before its field, as in 1PG15.7.
        if (descriptor.kind == DescriptorKind::ScaleFactor && parser.peek() != ',') continue;
        parser.expect(',');
      }
    }
    parser.expect(')');
    if (!parser.done()) malformed("format: text after the closing parenthesis");
    return format;
  }

  constexpr std::span<const Descriptor> descriptors() const { return {list_.data(), count_}; }

 private:
  struct Parser {
    std::string_view text;
    std::size_t at = 0;

    constexpr bool done() const { return at == text.size(); }
    constexpr char peek() const { return at < text.size() ? text[at] : '\0'; }
    constexpr void expect(char wanted) {
      if (peek() != wanted) malformed("format: unexpected character");
      ++at;
    }
    constexpr bool digit_next() const { return peek() >= '0' && peek() <= '9'; }
    constexpr int number() {
      if (!digit_next()) malformed("format: number expected");
      int value = 0;
      while (digit_next()) value = value * 10 + (text[at++] - '0');
      return value;
    }
    constexpr Descriptor descriptor() {
      Descriptor d;
      if (digit_next()) {  // kP
        d.kind = DescriptorKind::ScaleFactor;
        d.scale = number();
        expect('P');
        return d;
      }
      const char letter = text[at++];
      switch (letter) {
        case '/': d.kind = DescriptorKind::Slash; return d;
        case '$': d.kind = DescriptorKind::NoAdvance; return d;
        case 'A':
          d.kind = DescriptorKind::Text;
          if (digit_next()) d.width = number();
          return d;
        case 'E':
        case 'G':
          d.kind = letter == 'E' ? DescriptorKind::EditE : DescriptorKind::EditG;
          d.width = number();
          expect('.');
          d.digits = number();
          if (peek() == 'E') {
            ++at;
            d.exponent_digits = number();
          }
          return d;
        default: malformed("format: unknown descriptor"); return d;
      }
    }
  };

  constexpr void append(const Descriptor& descriptor) {
    if (count_ == kMaxDescriptors) malformed("format: too many descriptors");
    list_[count_++] = descriptor;
  }

  std::array<Descriptor, kMaxDescriptors> list_{};
  std::size_t count_ = 0;

  // Reached only while a malformed format is parsed. Not constexpr and never
  // defined: the parse is then no constant expression, so the format does
  // not compile, and the compiler's message names the reason.
  static void malformed(const char* reason);
};

}  // namespace fpsum::textio
