// SPDX-License-Identifier: MIT
// Notes on subnormal values under the dialogue's floating-point mode.
#include "explain/flush_notes.hpp"

namespace fpsum::explain {

std::vector<std::string> flush_notes(const ExperimentResult& result, const RealValue& typed_a,
                                     const Judgement& judgement, bool flushing) {
  std::vector<std::string> notes;
  const bool quad = precision_of(result.x) == Precision::Quad;
  // typed_a is checked apart from result.a because a typed subnormal may have been replaced by
  // ulp(x); a flushed result counts even when neither operand is subnormal.
  const bool any_subnormal = is_subnormal(result.x) || is_subnormal(typed_a) || is_subnormal(result.a) ||
                             judgement.verdict == Verdict::ResultFlushed;
  if (!any_subnormal) return notes;
  // Quad keeps subnormals whatever the mode, so one note suffices.
  if (quad) {
    notes.push_back("quad arithmetic keeps subnormal values (gradual underflow)");
    return notes;
  }
  // Without flushing nothing was changed, so only the contrast with fpsum is given, not a note per
  // value.
  if (!flushing) {
    notes.push_back("--no-ftz: subnormal values are kept, unlike in fpsum,");
    notes.push_back("which runs single and double with flush-to-zero and denormals-are-zero");
    return notes;
  }
  if (is_subnormal(typed_a)) {
    notes.push_back("the a typed is subnormal: denormals-are-zero makes it compare equal to 0,");
    notes.push_back("so fpsum replaced it by ulp(x), as for a typed 0");
  }
  if (judgement.a_flushed) notes.push_back("a is subnormal: denormals-are-zero reads it as 0 in the sums");
  if (judgement.x_flushed) {
    notes.push_back("x is subnormal: denormals-are-zero reads it as 0 in the sums");
    if (precision_of(result.x) == Precision::Double) {
      notes.push_back("and exponent(x) tests x against 0 first, so ulp(x) is 2^-53 as for x = 0");
    }
  }
  if (judgement.verdict == Verdict::ResultFlushed) {
    notes.push_back("x + a would be subnormal: flush-to-zero delivers 0 instead");
  }
  // Appended after every flushing note, since at least one subnormal was involved.
  notes.push_back("run with --no-ftz to see the same experiment with gradual underflow");
  return notes;
}

}  // namespace fpsum::explain
