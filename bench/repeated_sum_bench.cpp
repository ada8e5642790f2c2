// SPDX-License-Identifier: MIT
// The compensated (Kahan-Babuska-Neumaier) running sum of the companion's
// --repeat, steps per second, against the textbook loop written with the
// compiler's own arithmetic in the same run: binary32 and binary64 in the
// dialogue's mode (flush-to-zero on), Binary128 against __float128 and
// binary16 against _Float16 where the compiler has it; bfloat16 alone. One
// iteration is kSteps additions. Also the plain sum's closed form for the
// largest count, one call per iteration.

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <quadmath.h>

#include "explain/model/compensated_sum.hpp"
#include "explain/model/naive_running_sum.hpp"
#include "explain/model/repeated_sum.hpp"
#include "fixed_iterations.hpp"
#include "fpkernel/fp_mode.hpp"

namespace {

using fpsum::BFloat16;
using fpsum::Binary128;
using fpsum::Half;
namespace explain = fpsum::explain;

constexpr std::uint64_t kSteps = 1'000'000;

void dialogue_mode() {
  fpsum::fpmode::set_startup_mode();
  fpsum::fpmode::enable_flush_and_denormals_are_zero();
}

// The operands must keep s changing for all `steps`: the loop stops once s
// and c settle. With x = 1 and a = 0.1 that holds for 10^6 steps in the
// wide formats; a 16-bit sum settles within 2^17 steps whatever the
// operands, so those run from 0 by 1 up to their stall.
template <class T>
void compensated(benchmark::State& state, T x, T a, std::uint64_t steps) {
  dialogue_mode();
  for (auto _ : state) {
    const auto result = explain::compensated_running_sum(x, a, steps, steps);
    benchmark::DoNotOptimize(result.final_value);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * steps));
}

// The textbook loop with the compiler's arithmetic.
template <class T>
T textbook(T x, T a, std::uint64_t steps) {
  const auto magnitude = [](T v) { return v < 0 ? -v : v; };
  T s = x, c = 0;
  for (std::uint64_t i = 0; i < steps; ++i) {
    const T t = s + a;
    if (magnitude(s) >= magnitude(a)) {
      c += (s - t) + a;
    } else {
      c += (a - t) + s;
    }
    s = t;
  }
  return s + c;
}

template <class T>
void peer(benchmark::State& state, T x, T a, std::uint64_t steps) {
  dialogue_mode();
  for (auto _ : state) {
    T result = textbook(x, a, steps);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * steps));
}

template <class T>
void naive_closed_form(benchmark::State& state, T x, T a) {
  dialogue_mode();
  const explain::SumMode mode = explain::probe_sum_mode<T>();
  for (auto _ : state) {
    T result = explain::naive_running_value(x, a, explain::kMaxRepeatCount, mode);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

Binary128 quad(__float128 value) { return std::bit_cast<Binary128>(value); }

bool register_all() {
  using fpsum::bench::register_benchmark;
  register_benchmark("compensated/single/fpsum", compensated<float>, 1.0f, 0.1f, kSteps);
  register_benchmark("compensated/single/textbook", peer<float>, 1.0f, 0.1f, kSteps);
  register_benchmark("compensated/double/fpsum", compensated<double>, 1.0, 0.1, kSteps);
  register_benchmark("compensated/double/textbook", peer<double>, 1.0, 0.1, kSteps);
  register_benchmark("compensated/quad/fpsum", compensated<Binary128>, quad(1), quad(0.1Q), kSteps);
  register_benchmark("compensated/quad/float128", peer<__float128>, __float128{1}, 0.1Q, kSteps);
  // 0 + 1 + 1 + ... reaches 2048 in binary16 and 256 in bfloat16 before it stalls.
  register_benchmark("compensated/half/fpsum", compensated<Half>, Half{0}, Half{0x3C00}, 2000);
#if defined(__FLT16_MANT_DIG__)
  register_benchmark("compensated/half/float16", peer<_Float16>, _Float16{0}, _Float16{1}, 2000);
#endif
  register_benchmark("compensated/bfloat16/fpsum", compensated<BFloat16>, BFloat16{0}, BFloat16{0x3F80}, 250);
  register_benchmark("naive_closed_form/double/fpsum", naive_closed_form<double>, 0.0, 0.1);
  register_benchmark("naive_closed_form/quad/fpsum", naive_closed_form<Binary128>, quad(0), quad(0.1Q));
  return true;
}

const bool registered = register_all();

}  // namespace
