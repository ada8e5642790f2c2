// SPDX-License-Identifier: MIT
#pragma once

// With FPSUM_BENCH_ITERATIONS=N in the environment, every benchmark runs
// exactly N iterations, once: bench/instructions.sh counts instructions per
// value that way under callgrind, where timing does not matter.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace fpsum::bench {

inline benchmark::internal::Benchmark* fixed_iterations(benchmark::internal::Benchmark* benchmark) {
  if (const char* count = std::getenv("FPSUM_BENCH_ITERATIONS")) {
    benchmark->Iterations(std::strtoll(count, nullptr, 10));
  }
  return benchmark;
}

// benchmark::RegisterBenchmark under the iteration count above.
template <class... Arguments>
benchmark::internal::Benchmark* register_benchmark(const std::string& name, Arguments&&... arguments) {
  return fixed_iterations(benchmark::RegisterBenchmark(name.c_str(), std::forward<Arguments>(arguments)...));
}

}  // namespace fpsum::bench
