// SPDX-License-Identifier: MIT
#pragma once

// The running sum with Kahan-Babuska-Neumaier compensation, in the same
// format and mode as the plain one, carried out step by step:
//   s = x, c = 0; count times: t = s + a;
//     c = c + ((s - t) + a) when |s| >= |a|, else c = c + ((a - t) + s);
//     s = t;
//   result s + c.

#include <cstdint>
#include <vector>

#include "explain/model/sum_arithmetic.hpp"

namespace fpsum::explain {

// The largest count run step by step: about a second in each format on
// one core (binary32 and binary64 in hardware, the rest in software). The
// 16-bit sums never get there: s can only move one way, through at most
// 2^16 values, and once it stays c does, so s and c settle within 2^17
// steps and every count is answered.
template <class T>
inline constexpr std::uint64_t kCompensatedLimit = 0;
template <>
inline constexpr std::uint64_t kCompensatedLimit<float> = 1'000'000'000;
template <>
inline constexpr std::uint64_t kCompensatedLimit<double> = 1'000'000'000;
template <>
inline constexpr std::uint64_t kCompensatedLimit<Binary128> = 20'000'000;
template <>
inline constexpr std::uint64_t kCompensatedLimit<Half> = 100'000'000;
template <>
inline constexpr std::uint64_t kCompensatedLimit<BFloat16> = 100'000'000;

enum class CompensatedRun : unsigned char {
  Complete,  // the result after `count` additions
  NotRun,    // count is beyond the limit and s and c were still changing there
};

template <class T>
struct CompensatedSum {
  CompensatedRun run = CompensatedRun::NotRun;
  std::uint64_t limit = 0;      // the largest count run step by step
  std::uint64_t steps_run = 0;  // additions carried out
  // The first step after which neither s nor c ever changed (s and c then
  // decide everything after), or 0: a count beyond the limit is answered
  // when this happened within it.
  std::uint64_t settled_at = 0;
  T sum{};          // s after the last step carried out
  T correction{};   // c after it
  T final_value{};  // s + c, when Complete
};

// A requested step's compensated estimate s + c (Complete runs only).
template <class T>
struct CompensatedSample {
  std::uint64_t step = 0;
  T value{};
};

// Runs the loop in the mode in force. `samples` (steps in increasing
// order, may be empty) asks for s + c after those steps; they are returned
// in `sampled` for every requested step the run reaches or settles before.
template <class T>
CompensatedSum<T> compensated_running_sum(const T& x, const T& a, std::uint64_t count,
                                          std::uint64_t limit = kCompensatedLimit<T>,
                                          const std::vector<std::uint64_t>& samples = {},
                                          std::vector<CompensatedSample<T>>* sampled = nullptr);

}  // namespace fpsum::explain
