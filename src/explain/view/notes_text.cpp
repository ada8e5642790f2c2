// SPDX-License-Identifier: MIT
// Notes on subnormal values under fpsum's floating-point mode.
#include "explain/view/notes_text.hpp"

#include "explain/lang/translate.hpp"

namespace fpsum::explain {

// Each Note becomes one or two translated lines, returned as a fresh vector that the caller
// indents.
std::vector<std::string> note_lines(Note note) {
  switch (note) {
    case Note::TypedASubnormal:
      return {tr("the a typed is subnormal: denormals-are-zero makes it compare equal to 0,"),
              tr("so fpsum replaced it by ulp(x), as for a typed 0")};
    case Note::AFlushed: return {tr("a is subnormal: denormals-are-zero reads it as 0 in the sums")};
    case Note::XFlushed: return {tr("x is subnormal: denormals-are-zero reads it as 0 in the sums")};
    // The fixed 2^-53 is the rule's ulp(0) = 2^-p with double's p = 53, so this note's text
    // assumes double.
    case Note::DoubleUlpAsZero: return {tr("and exponent(x) tests x against 0, so ulp(x) is 2^-53 as for x = 0")};
    case Note::ResultFlushed: return {tr("x + a would be subnormal: flush-to-zero delivers 0 instead")};
    case Note::TryNoFtz: return {tr("run with --no-ftz to see the same experiment with gradual underflow")};
    case Note::NoFtzKeeps:
      return {tr("--no-ftz: subnormal values are kept, unlike in fpsum,"),
              tr("which runs single and double with flush-to-zero and denormals-are-zero")};
    case Note::QuadKeeps: return {tr("quad arithmetic keeps subnormal values (gradual underflow)")};
    case Note::NoFlushMode:
      return {tr("this format has no flush mode: subnormal values are kept (gradual underflow)")};
  }
  // Reached only for a Note value outside the named enumerators, which yields no lines.
  return {};
}

}  // namespace fpsum::explain
