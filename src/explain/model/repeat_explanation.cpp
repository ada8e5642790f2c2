// SPDX-License-Identifier: MIT
// The running sum of many additions, from the engine of each format to
// values the views share.
#include "explain/model/repeat_explanation.hpp"

#include <cmath>

#include "explain/model/typed_value.hpp"

namespace fpsum::explain {
namespace {

// Copies the facts for one typed format into the format-neutral RepeatExplanation. Every T value
// becomes a Value through as_value, while steps, flags, exact values and errors pass through as
// they are. repeated_sum gets no sample steps here, so no compensated samples are taken.
template <class T>
RepeatExplanation explain_as(const T& x, const T& a, std::uint64_t count) {
  const RepeatedSum<T> sum = repeated_sum(x, a, count);
  RepeatExplanation explanation;
  explanation.x = as_value(x);
  explanation.a = as_value(a);
  explanation.a_read = as_value(sum.a_read);
  explanation.count = count;
  explanation.naive = as_value(sum.naive.final_value);
  if (sum.naive.stall) {
    const SumStall<T>& stall = *sum.naive.stall;
    explanation.stall = RepeatStall{stall.step, as_value(stall.value), stall.reason, stall.gap_exponent};
  }
  for (const SumStretch<T>& stretch : sum.naive.stretches) {
    explanation.stretches.push_back({stretch.first_step, stretch.steps, as_value(stretch.start), as_value(stretch.end),
                                     stretch.increment_known, stretch.increment, stretch.rounded});
  }
  explanation.compensated_run = sum.compensated.run;
  explanation.compensated_limit = sum.compensated.limit;
  // compensated keeps its default unless the loop ran to Complete, so readers must check
  // compensated_run before using it.
  if (sum.compensated.run == CompensatedRun::Complete) explanation.compensated = as_value(sum.compensated.final_value);
  explanation.exact_defined = sum.exact_defined;
  explanation.exact = sum.exact;
  explanation.naive_error = sum.naive_error;
  explanation.compensated_error = sum.compensated_error;
  return explanation;
}

}  // namespace

// Only plain decimal digits are accepted, with no sign, space or separator. Text longer than 19
// digits is refused before the loop, so value stays at most 10^19 - 1, below 2^64, and cannot
// overflow.
bool read_repeat_count(std::string_view text, std::uint64_t& count) {
  if (text.empty() || text.size() > 19) return false;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // Zero and anything above kMaxRepeatCount are refused, and count is left untouched on every
  // failure.
  if (value < 1 || value > kMaxRepeatCount) return false;
  count = value;
  return true;
}

RepeatExplanation explain_repeat(const RepeatRequest& request) {
  // with_typed hands the lambda the typed pair matching the Values' format, and explain_as runs
  // for that type.
  RepeatExplanation explanation = with_typed(request.x, request.a, [&](const auto& x, const auto& a) {
    return explain_as(x, a, request.count);
  });
  explanation.x_text = request.x_text;
  explanation.a_text = request.a_text;
  // flushing keeps what the format could honour: it is on only when it was asked for and can_flush
  // holds for x's format.
  explanation.flushing_asked = request.flushing;
  explanation.flushing = request.flushing && can_flush(request.x.format);
  return explanation;
}

// Starts at 1 and multiplies by 2^(1/per_octave), keeping the floor of a step only when it grows,
// so repeats at small steps drop out. With per_octave 1 and count 10 the loop keeps 1, 2, 4, 8 and
// stops at 16, then 10 is appended. With count 8 it stops at 8, and 8 is appended after 1, 2, 4.
std::vector<std::uint64_t> repeat_steps(std::uint64_t count, int per_octave) {
  std::vector<std::uint64_t> steps;
  const double ratio = std::exp2(1.0 / per_octave);
  for (double step = 1; step < static_cast<double>(count); step *= ratio) {
    const auto whole = static_cast<std::uint64_t>(std::floor(step));
    if (steps.empty() || whole > steps.back()) steps.push_back(whole);
  }
  // The count always ends the list, and only once; for count 1 the loop never runs and the list is
  // just 1.
  if (steps.empty() || steps.back() != count) steps.push_back(count);
  return steps;
}

std::vector<RepeatPoint> repeat_points(const RepeatRequest& request, int per_octave) {
  const std::vector<std::uint64_t> steps = repeat_steps(request.count, per_octave);
  return with_typed(request.x, request.a, [&](const auto& x, const auto& a) {
    using T = std::decay_t<decltype(x)>;
    // The mode is probed once and used by every naive_running_value call below.
    const SumMode mode = probe_sum_mode<T>();
    std::vector<CompensatedSample<T>> compensated;
    // One compensated run to the full count records samples only at the requested steps it
    // reached.
    compensated_running_sum(x, a, request.count, kCompensatedLimit<T>, steps, &compensated);
    std::vector<RepeatPoint> points;
    std::size_t next_sample = 0;
    for (const std::uint64_t step : steps) {
      RepeatPoint point;
      point.step = step;
      // Each naive value is computed afresh from x for that step, not carried over from the
      // previous point.
      point.naive = as_value(naive_running_value(x, a, step, mode));
      // Steps and samples both increase, so one cursor walks them together. A step with no
      // matching sample leaves compensated empty.
      if (next_sample < compensated.size() && compensated[next_sample].step == step) {
        point.compensated = as_value(compensated[next_sample++].value);
      }
      // exact keeps its default when x or a is not finite.
      if (SumFormat<T>::is_finite(x) && SumFormat<T>::is_finite(a)) point.exact = exact_repeated_total(x, a, step);
      points.push_back(point);
    }
    return points;
  });
}

}  // namespace fpsum::explain
