// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "explain/model/format.hpp"

namespace fpsum::web {

// What one request gives back: a status, the text fpsum-explain would write
// to standard output and the complaints it would write to standard error.
struct Reply {
  int status = 0;
  std::string output;
  std::string errors;
};

// Request flags, as fpsum-explain's options set them.
inline constexpr unsigned kFlush = 1;      // without --no-ftz: single and double flush as in fpsum
inline constexpr unsigned kAllDigits = 2;  // --all-digits
inline constexpr unsigned kExact = 4;      // --exact
inline constexpr unsigned kJson = 8;       // --json
inline constexpr unsigned kTerse = 16;     // --terse
inline constexpr unsigned kPlot = 32;      // --plot: the picture instead of the text

// Every request sets the floating-point mode that kFlush names first, as
// fpsum-explain does at start-up. Operands are read as fpsum-explain reads
// them; an unreadable one is reported in `errors` by the line fpsum-explain
// writes for it ("fpsum-explain: x '1e': not a number (syntax error)").

// `fpsum-explain PRECISION X A`: the explanation (as JSON with kJson).
// Status 0, or the sum of 1 (x unreadable) and 2 (a unreadable), each with
// its line in `errors`; warnings on numbers fpsum reads only in part go to
// `errors` as well.
Reply explain(explain::Format format, std::string_view x, std::string_view a, unsigned flags);

// `fpsum-explain --batch [--exact] [--json] NAME` on a file holding `sheet`:
// its output and complaints byte for byte, status 0 or 1 as its exit status.
Reply batch(std::string_view sheet, std::string_view name, unsigned flags);

// `fpsum-explain PRECISION --plot FILE.svg X`: the file's bytes; status 0 or
// 1 as its exit status.
Reply plot(explain::Format format, std::string_view x, unsigned flags);

// `fpsum-explain --repeat COUNT PRECISION X A`: the running sum's text (its
// JSON with kJson, the SVG of its --plot with kPlot). Status 0, or the sum of
// 1 (x unreadable), 2 (a unreadable) and 4 (COUNT not a whole number from 1
// to the largest count), each with the program's line in `errors`.
Reply repeat(explain::Format format, std::string_view x, std::string_view a, std::string_view count, unsigned flags);

// A value derived from x, as a text that reads back as exactly that value
// (see value_text): the neighbour below or above x that the explanation
// names (under flush-to-zero a subnormal x is read as 0 and no subnormal
// neighbour is delivered), the ulp(x) that fpsum computes and shows, half
// of it. Status 1 when x is unreadable, 2 when it has no neighbours
// (infinite or NaN; the page says so in its own words).
enum class Step : int { Below = 0, Above = 1, Ulp = 2, HalfUlp = 3 };
Reply step(explain::Format format, std::string_view x, Step which, unsigned flags);

// The bit patterns of the experiment's operands and rounded sum, one
// "NAME DIGITS" line each (sign first): "x ...", "a ..." (a as the sums
// use it: ulp(x) when a compares equal to 0, when "a_is_ulp 1" follows)
// and "x+a ...". Status as for explain; nothing in `output` unless 0.
Reply bits(explain::Format format, std::string_view x, std::string_view a, unsigned flags);

// Every message from here on in `language` ("ro"; "en" the English ones as
// written), chosen as fpsum-explain --lang chooses it. The language now in
// use in `output`; status 1 when it is not the one asked for (no catalog).
Reply set_language(std::string_view language);

// The messages of the catalog in the language in use: each line of
// `messages` (an English message as written) translated, one a line.
Reply translate(std::string_view messages);

// The value whose bit pattern `digits` spells, as a text that reads back as
// it. Status 1 when `digits` are not the format's width of '0' and '1'.
Reply from_bits(explain::Format format, std::string_view digits);

}  // namespace fpsum::web
