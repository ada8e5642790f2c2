// SPDX-License-Identifier: MIT
// Free-form number input against the C and C++ libraries' readers. Each
// fpsum iteration is a whole read statement of one value from an in-memory
// line (line fetch, scan, conversion); each peer iteration converts the
// same text: glibc strtod and libstdc++ std::from_chars for binary64,
// libquadmath strtoflt128 for binary128.
// Pairs: <conversion>/<set>/fpsum and <conversion>/<set>/<peer>.
#include <benchmark/benchmark.h>
#include <quadmath.h>

#include <charconv>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "console/memory_line_source.hpp"
#include "fixed_iterations.hpp"
#include "fpkernel/binary128.hpp"
#include "textio/number_input.hpp"

namespace {

using fpsum::Binary128;
using fpsum::console::MemoryLineSource;

// The same four short lines serve both formats.
std::vector<std::string> short_inputs() { return {"1.5", "1e8", "0.1", "16777217"}; }

// `digits` significant digits (the first not zero), exponents spread evenly
// over [min_exponent, max_exponent].
std::vector<std::string> long_inputs(int digits, int min_exponent, int max_exponent, unsigned seed) {
  // Every line is one digit from 1 to 9, a point, digits-1 more digits and an exponent. With 17
  // digits a line reads like 3.1415926535897932e-12.
  std::mt19937_64 rng(seed);
  // Since the mantissa stays below 10, the top exponent 307 keeps binary64 values under about
  // 1.8e308, and 4931 keeps binary128 values under about 1.19e4932. The bottom exponents reach the
  // subnormal range.
  std::uniform_int_distribution<int> exponent(min_exponent, max_exponent);
  std::vector<std::string> lines;
  for (int i = 0; i < 1024; ++i) {
    std::string text(1, static_cast<char>('1' + rng() % 9));
    text += '.';
    for (int d = 1; d < digits; ++d) text += static_cast<char>('0' + rng() % 10);
    lines.push_back(text + "e" + std::to_string(exponent(rng)));
  }
  return lines;
}

template <class T>
void read_with_fpsum(benchmark::State& state, const std::vector<std::string>& lines) {
  // MemoryLineSource holds its own cursor, so each read_real call consumes one line.
  MemoryLineSource source(lines);
  // The value is zero-initialized, so DoNotOptimize always sees a defined value even if a read
  // leaves it untouched.
  T value{};
  for (auto _ : state) {
    // Rewinding before the read, once every line has been read, keeps the source from running dry;
    // 1024 lines wrap after iteration 1024.
    if (source.lines_read() == lines.size()) source.rewind();
    fpsum::textio::read_real(source, value);
    benchmark::DoNotOptimize(value);
  }
}

void read_with_strtod(benchmark::State& state, const std::vector<std::string>& lines) {
  std::size_t next = 0;
  for (auto _ : state) {
    double value = std::strtod(lines[next].c_str(), nullptr);
    benchmark::DoNotOptimize(value);
    if (++next == lines.size()) next = 0;
  }
}

void read_with_from_chars(benchmark::State& state, const std::vector<std::string>& lines) {
  std::size_t next = 0;
  for (auto _ : state) {
    double value = 0;
    const std::string& line = lines[next];
    // The from_chars result is ignored. These inputs convert fully, and on an error value stays 0.
    std::from_chars(line.data(), line.data() + line.size(), value);
    benchmark::DoNotOptimize(value);
    if (++next == lines.size()) next = 0;
  }
}

void read_with_strtoflt128(benchmark::State& state, const std::vector<std::string>& lines) {
  std::size_t next = 0;
  for (auto _ : state) {
    __float128 value = strtoflt128(lines[next].c_str(), nullptr);
    benchmark::DoNotOptimize(value);
    if (++next == lines.size()) next = 0;
  }
}

// Each set carries separate binary64 and binary128 lines because their exponent ranges differ.
struct InputSet {
  const char* name;
  std::vector<std::string> binary64_lines;
  std::vector<std::string> binary128_lines;
};

using fpsum::bench::register_benchmark;

int register_benchmarks() {
  // Seeds 1 to 4 give each long list its own lines, and static builds them once for registration.
  static const std::vector<InputSet> sets = {
      {"short", short_inputs(), short_inputs()},
      {"digits17", long_inputs(17, -323, 307, 1), long_inputs(17, -4965, 4931, 2)},
      {"digits36", long_inputs(36, -323, 307, 3), long_inputs(36, -4965, 4931, 4)},
  };
  // Each set registers five benchmarks: fpsum, strtod and from_chars for binary64, and fpsum and
  // strtoflt128 for binary128.
  for (const InputSet& set : sets) {
    const std::string b64 = std::string("binary64/") + set.name;
    const std::string b128 = std::string("binary128/") + set.name;
    register_benchmark(b64 + "/fpsum", read_with_fpsum<double>, set.binary64_lines);
    register_benchmark(b64 + "/strtod", read_with_strtod, set.binary64_lines);
    register_benchmark(b64 + "/from_chars", read_with_from_chars, set.binary64_lines);
    register_benchmark(b128 + "/fpsum", read_with_fpsum<Binary128>, set.binary128_lines);
    register_benchmark(b128 + "/strtoflt128", read_with_strtoflt128, set.binary128_lines);
  }
  return 0;
}

// Registration happens during static initialization.
const int registered = register_benchmarks();

}  // namespace
