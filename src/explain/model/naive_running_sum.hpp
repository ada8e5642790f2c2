// SPDX-License-Identifier: MIT
#pragma once

// The plain running sum s = x, then s = s + a, count times, in one format
// and mode, worked out binade by binade instead of step by step, so that a
// count up to 10^18 is answered at once, bit for bit equal to the loop.

#include <cstdint>
#include <optional>
#include <vector>

#include "explain/model/sum_arithmetic.hpp"

namespace fpsum::explain {

// An exact dyadic number (-1)^negative * significand * 2^exponent, kept
// with an odd significand (or all zero), so that equal values compare equal.
struct Dyadic {
  bool negative = false;
  Pattern significand = 0;
  int exponent = 0;
  friend bool operator==(const Dyadic&, const Dyadic&) = default;
};

// Consecutive additions that each added the same amount to s.
template <class T>
struct SumStretch {
  std::uint64_t first_step = 0;  // counted from 1
  std::uint64_t steps = 0;
  T start{};  // s before the first addition of the stretch
  T end{};    // s after its last
  // What each addition added, s_k - s_(k-1), exactly. Unknown (false) when
  // s or a is an infinity or a NaN, or for a single step whose exact
  // increment needs more than 128 bits (a tiny s meeting a large a).
  bool increment_known = false;
  Dyadic increment;
  bool rounded = false;  // the increment differs from a as the additions read it
};

enum class StallReason : unsigned char {
  AddendZero,    // a is zero, or a subnormal that denormals-are-zero reads as zero
  BelowHalfGap,  // |a| is below half the gap from s to its neighbour toward a: s + a rounds back to s
  TieToEven,     // |a| is exactly half that gap and s is even: the tie goes back to s
  NotFinite,     // s is an infinity or a NaN, which stays as it is
};

// The first addition after which s never changed again.
template <class T>
struct SumStall {
  std::uint64_t step = 0;  // the first addition whose result is s itself, bit for bit
  T value{};               // the value s stays at
  StallReason reason = StallReason::AddendZero;
  // For a finite s: its neighbour on a's side lies 2^gap_exponent away
  // (the smallest subnormal's distance from zero when s is zero).
  int gap_exponent = 0;
};

template <class T>
struct NaiveSum {
  T final_value{};
  std::optional<SumStall<T>> stall;  // none: s was still changing at the last step
  // Every addition from 1 to count, in order, grouped by the amount added;
  // after a stall one last stretch adds nothing.
  std::vector<SumStretch<T>> stretches;
  std::uint64_t single_steps = 0;  // additions carried out one at a time; the rest were counted in closed form
};

// Requires the rounding direction to be to nearest (the program's only one);
// `mode` is what probe_sum_mode<T>() reports for the mode in force.
template <class T>
NaiveSum<T> naive_running_sum(const T& x, const T& a, std::uint64_t count, SumMode mode);

// Only the final value (the plot samples the sum this way).
template <class T>
T naive_running_value(const T& x, const T& a, std::uint64_t count, SumMode mode);

}  // namespace fpsum::explain
