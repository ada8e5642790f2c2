// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace fpsum::explain {

// How fpsum's scanner takes the text typed for one number: the first value
// (a token, a repeat count with its value, or a parenthesised pair) and what
// it leaves unread after it.
struct TypedNumber {
  enum class Rest : unsigned char {
    None,          // nothing but blanks after the value
    DecimalComma,  // a comma, then digits: "1,5" is read as 1
    SlashDigits,   // a slash, then digits: "1/2" is read as 1
    Other,         // another value, or anything else, that fpsum would ignore
  };
  std::string_view value;  // the value as the scanner reads it, blanks around it left out
  std::string_view rest;   // what follows the value, from the character after it
  Rest kind = Rest::None;
};

// Splits `text` as fpsum's scanner would read it. The value part is found
// lexically: whether it is a valid number is the scanner's business.
TypedNumber split_typed_number(std::string_view text);

// The sentence on how fpsum reads text cut by a comma or a slash before more
// digits: "fpsum reads '1,5' as 1 and ignores ',5': use a decimal point".
// Empty when the rest is None or Other.
std::string cut_number_warning(std::string_view text, const TypedNumber& typed);

}  // namespace fpsum::explain
