// SPDX-License-Identifier: MIT
// Notes on subnormal values under fpsum's floating-point mode.
#include "explain/view/notes_text.hpp"

namespace fpsum::explain {

std::vector<std::string> note_lines(Note note) {
  switch (note) {
    case Note::TypedASubnormal:
      return {"the a typed is subnormal: denormals-are-zero makes it compare equal to 0,",
              "so fpsum replaced it by ulp(x), as for a typed 0"};
    case Note::AFlushed: return {"a is subnormal: denormals-are-zero reads it as 0 in the sums"};
    case Note::XFlushed: return {"x is subnormal: denormals-are-zero reads it as 0 in the sums"};
    case Note::DoubleUlpAsZero: return {"and exponent(x) tests x against 0, so ulp(x) is 2^-53 as for x = 0"};
    case Note::ResultFlushed: return {"x + a would be subnormal: flush-to-zero delivers 0 instead"};
    case Note::TryNoFtz: return {"run with --no-ftz to see the same experiment with gradual underflow"};
    case Note::NoFtzKeeps:
      return {"--no-ftz: subnormal values are kept, unlike in fpsum,",
              "which runs single and double with flush-to-zero and denormals-are-zero"};
    case Note::QuadKeeps: return {"quad arithmetic keeps subnormal values (gradual underflow)"};
    case Note::NoFlushMode:
      return {"this format has no flush mode: subnormal values are kept (gradual underflow)"};
  }
  return {};
}

}  // namespace fpsum::explain
