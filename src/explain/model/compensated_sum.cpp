// SPDX-License-Identifier: MIT
// The compensated loop. It runs in blocks; after each block's last step the
// state (s, c) is compared with the state before that step: the next state
// depends only on the current one, so once a step leaves both unchanged
// they stay so, and the rest of any count is known.
#include "explain/model/compensated_sum.hpp"

#include <algorithm>

namespace fpsum::explain {
namespace {

template <class T>
struct State {
  T s, c;
};

// `steps` Neumaier steps with the format's own operations. The state
// travels in locals, so that s and c stay in registers.
template <class T>
State<T> steps_from(State<T> state, T a, std::uint64_t steps) {
  using Arithmetic = typename SumArithmetic<T>::Inline;
  T s = state.s, c = state.c;
  Arithmetic::opaque(s);
  Arithmetic::opaque(c);
  Arithmetic::opaque(a);
  for (std::uint64_t i = 0; i < steps; ++i) {
    const T t = Arithmetic::add(s, a);
    const T part = Arithmetic::magnitude_at_least(s, a) ? Arithmetic::add(Arithmetic::subtract(s, t), a)
                                                        : Arithmetic::add(Arithmetic::subtract(a, t), s);
    c = Arithmetic::add(c, part);
    s = t;
  }
  return {s, c};
}

template <class T>
bool unchanged(const State<T>& before, const State<T>& after) {
  return SumFormat<T>::same(before.s, after.s) && SumFormat<T>::same(before.c, after.c);
}

// Steps between two looks at the state: long enough that the look costs
// nothing, short enough that a settled sum stops soon after.
constexpr std::uint64_t kBlock = 4096;

template <class T>
class CompensatedLoop {
 public:
  CompensatedLoop(const T& x, const T& a) : state_{x, SumFormat<T>::value(0)}, a_(a) {}

  // Runs up to step `target`; false when the state settled before it.
  bool run_to(std::uint64_t target) {
    while (done_ < target && settled_at_ == 0) {
      const std::uint64_t block = std::min(kBlock, target - done_);
      const State<T> before = steps_from(state_, a_, block - 1);
      state_ = steps_from(before, a_, 1);
      done_ += block;
      if (unchanged(before, state_)) settled_at_ = done_;  // or earlier: the exact step does not matter
    }
    return settled_at_ == 0;
  }

  std::uint64_t done() const { return done_; }
  std::uint64_t settled_at() const { return settled_at_; }
  const State<T>& state() const { return state_; }
  T estimate() const { return SumArithmetic<T>::add(state_.s, state_.c); }

 private:
  State<T> state_;
  T a_;
  std::uint64_t done_ = 0;
  std::uint64_t settled_at_ = 0;
};

}  // namespace

template <class T>
CompensatedSum<T> compensated_running_sum(const T& x, const T& a, std::uint64_t count, std::uint64_t limit,
                                          const std::vector<std::uint64_t>& samples,
                                          std::vector<CompensatedSample<T>>* sampled) {
  CompensatedLoop<T> loop(x, a);
  const std::uint64_t target = std::min(count, limit);
  for (const std::uint64_t sample : samples) {
    if (sample > target) break;
    loop.run_to(sample);
    if (sampled != nullptr) sampled->push_back({sample, loop.estimate()});
  }
  loop.run_to(target);
  CompensatedSum<T> result;
  result.limit = limit;
  result.steps_run = loop.done();
  result.settled_at = loop.settled_at();
  result.sum = loop.state().s;
  result.correction = loop.state().c;
  const bool complete = count <= limit || result.settled_at != 0;
  result.run = complete ? CompensatedRun::Complete : CompensatedRun::NotRun;
  if (complete) {
    result.final_value = loop.estimate();
    if (sampled != nullptr) {
      for (const std::uint64_t sample : samples) {
        if (sample > target && sample <= count) sampled->push_back({sample, result.final_value});
      }
    }
  }
  return result;
}

#define FPSUM_COMPENSATED_SUM(T)                                                                           \
  template CompensatedSum<T> compensated_running_sum<T>(const T&, const T&, std::uint64_t, std::uint64_t, \
                                                        const std::vector<std::uint64_t>&,                \
                                                        std::vector<CompensatedSample<T>>*);
FPSUM_COMPENSATED_SUM(float)
FPSUM_COMPENSATED_SUM(double)
FPSUM_COMPENSATED_SUM(Binary128)
FPSUM_COMPENSATED_SUM(Half)
FPSUM_COMPENSATED_SUM(BFloat16)
#undef FPSUM_COMPENSATED_SUM

}  // namespace fpsum::explain
