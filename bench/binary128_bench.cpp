// SPDX-License-Identifier: MIT
// Binary128 add, subtract, multiply and divide against GCC's __float128 on
// the same operands in the same run. Each pair is named <op>/<set>/fpsum and
// <op>/<set>/float128, so the ratio can be read off the JSON output.

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fixed_iterations.hpp"
#include "fpkernel/binary128.hpp"

namespace {

using fpsum::Binary128;

// Large enough that the branch predictor cannot learn the operand sequence
// (a few thousand pairs it does, which flatters branchy code), small enough
// to stay in the L2 cache. A power of two.
constexpr std::size_t kPairCount = 16384;

struct Operands {
  std::vector<Binary128> a, b;
  std::vector<__float128> a_peer, b_peer;
};

Binary128 make(bool negative, std::uint32_t biased, std::uint64_t fraction_high, std::uint64_t fraction_low) {
  return Binary128{fraction_low, (std::uint64_t{negative} << 63) | (std::uint64_t{biased} << 48) |
                                     (fraction_high & 0x0000FFFFFFFFFFFFull)};
}

// Builds kPairCount operand pairs; `exponents` picks the two biased exponents.
template <class ExponentPicker>
Operands build(std::uint64_t seed, ExponentPicker exponents) {
  std::mt19937_64 random(seed);
  Operands set;
  for (std::size_t i = 0; i < kPairCount; ++i) {
    const auto [ea, eb] = exponents(random);
    set.a.push_back(make(random() & 1, ea, random(), random()));
    set.b.push_back(make(random() & 1, eb, random(), random()));
    set.a_peer.push_back(std::bit_cast<__float128>(set.a.back()));
    set.b_peer.push_back(std::bit_cast<__float128>(set.b.back()));
  }
  return set;
}

constexpr std::uint32_t kBias = 16383;

// Normal values with exponents spread over 2^-200 .. 2^200.
Operands normal_set() {
  return build(1, [](std::mt19937_64& random) {
    return std::pair{kBias - 200 + static_cast<std::uint32_t>(random() % 401),
                     kBias - 200 + static_cast<std::uint32_t>(random() % 401)};
  });
}

// b is 0 to 120 binades below a: partial or complete absorption.
Operands absorption_set() {
  return build(2, [](std::mt19937_64& random) {
    const auto ea = kBias - 100 + static_cast<std::uint32_t>(random() % 201);
    return std::pair{ea, ea - static_cast<std::uint32_t>(random() % 121)};
  });
}

// a subnormal; b subnormal half the time, otherwise a normal value up to 2^64.
Operands subnormal_set() {
  return build(3, [](std::mt19937_64& random) {
    const bool both = (random() & 1) != 0;
    return std::pair{0u, both ? 0u : 1 + static_cast<std::uint32_t>(random() % (kBias + 64))};
  });
}

template <class T, class Operation>
void run(benchmark::State& state, const std::vector<T>& a, const std::vector<T>& b, Operation operation) {
  std::size_t i = 0;
  for (auto _ : state) {
    T result = operation(a[i], b[i]);
    benchmark::DoNotOptimize(result);
    i = (i + 1) & (kPairCount - 1);
  }
  state.SetItemsProcessed(state.iterations());
}

struct OperationPair {
  const char* name;
  Binary128 (*ours)(const Binary128&, const Binary128&);
  __float128 (*peer)(__float128, __float128);
};

const OperationPair kOperations[] = {
    {"add", fpsum::add, [](__float128 x, __float128 y) { return x + y; }},
    {"subtract", fpsum::subtract, [](__float128 x, __float128 y) { return x - y; }},
    {"multiply", fpsum::multiply, [](__float128 x, __float128 y) { return x * y; }},
    {"divide", fpsum::divide, [](__float128 x, __float128 y) { return x / y; }},
};

bool register_all() {
  static const std::pair<const char*, Operands> sets[] = {
      {"normal", normal_set()}, {"absorption", absorption_set()}, {"subnormal", subnormal_set()}};
  for (const OperationPair& operation : kOperations) {
    for (const auto& [set_name, set] : sets) {
      const std::string prefix = std::string(operation.name) + "/" + set_name;
      fpsum::bench::register_benchmark(prefix + "/fpsum", [&set, &operation](benchmark::State& state) {
        run(state, set.a, set.b, operation.ours);
      });
      fpsum::bench::register_benchmark(prefix + "/float128", [&set, &operation](benchmark::State& state) {
        run(state, set.a_peer, set.b_peer, operation.peer);
      });
    }
  }
  return true;
}

const bool registered = register_all();

}  // namespace
