// SPDX-License-Identifier: MIT
// Number fields against the C library's exactly rounded printers, in the
// same run: <field>/<set>/fpsum and <field>/<set>/<peer>.
#include <quadmath.h>

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "fixed_iterations.hpp"
#include "textio/edit_real.hpp"

namespace {

using fpsum::Binary128;
using fpsum::RealValue;
using fpsum::textio::EditKind;
using fpsum::textio::EditSpec;
using fpsum::textio::ZeroRule;
using u128 = unsigned __int128;

// The run loops step through the values with i++ % kValues, so each benchmark cycles through the
// same 1024 values in the same order.
constexpr std::size_t kValues = 1024;

// Bit patterns of one format whose biased exponent lies in [low, high]
// (0 draws subnormals), with random sign and fraction.
template <typename Make>
std::vector<RealValue> values(int fraction_bits, unsigned low, unsigned high, Make make) {
  // Each call restarts the generator from seed 12345, so every set draws the same sequence of
  // fraction and sign bits and differs only in the exponent range it was given.
  std::mt19937_64 random(12345);
  std::vector<RealValue> out;
  for (std::size_t i = 0; i < kValues; ++i) {
    // 128 random bits are masked to the low fraction_bits; for a single, 23 bits keep bits 0 to
    // 22.
    const u128 fraction = ((static_cast<u128>(random()) << 64) | random()) &
                          ((static_cast<u128>(1) << fraction_bits) - 1);
    // Inclusive range: low 126, high 127 draws one of two biased exponents.
    const u128 biased = low + random() % (high - low + 1);
    const u128 sign = random() & 1;
    // The sign goes in separately because only the make function knows where its format keeps the
    // sign bit (31, 63 or 127).
    out.push_back(make((biased << fraction_bits) | fraction, sign));
  }
  return out;
}

RealValue make_single(u128 bits, u128 sign) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(bits | sign << 31));
}
RealValue make_double(u128 bits, u128 sign) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(bits | sign << 63));
}
RealValue make_quad(u128 bits, u128 sign) {
  // The low 64 bits come first, then the high word carrying sign and exponent, the same order
  // binary128_bench's make uses.
  bits |= sign << 127;
  return Binary128{static_cast<std::uint64_t>(bits), static_cast<std::uint64_t>(bits >> 64)};
}

struct ValueSets {
  std::vector<RealValue> near_one, range, extreme;
};

// Near 1: exponents of [0.5, 2); range: every finite exponent; extreme:
// half the values among the smallest subnormals and normals, half in the
// top binades.
template <typename Make>
ValueSets sets_of(int fraction_bits, unsigned largest_biased, Make make) {
  // Half the largest biased exponent is the bias: 254 gives 127, 2046 gives 1023, 32766 gives
  // 16383. The exponents bias-1 and bias cover [0.5, 2).
  const unsigned bias = largest_biased / 2;
  ValueSets sets{values(fraction_bits, bias - 1, bias, make),
                 values(fraction_bits, 0, largest_biased, make),
                 values(fraction_bits, 0, 3, make)};
  // This draws from the same seed and in the same order as the extreme set, so top[i] matches
  // extreme[i] in sign and fraction. Overwriting the even slots makes extreme alternate between
  // exponents 0..3 and the seven top binades.
  const auto top = values(fraction_bits, largest_biased - 6, largest_biased, make);
  for (std::size_t i = 0; i < kValues; i += 2) sets.extreme[i] = top[i];
  return sets;
}

// The statics are built on first use, outside any timed loop. Format 0 is single, 1 is binary64,
// and any other value is quad.
const ValueSets& sets_for(int format) {
  static const ValueSets single = sets_of(23, 254, make_single);
  static const ValueSets binary64 = sets_of(52, 2046, make_double);
  static const ValueSets quad = sets_of(112, 32766, make_quad);
  return format == 0 ? single : format == 1 ? binary64 : quad;
}

// Set 0 is near_one and 1 is range; any other value picks extreme, matching kSetNames.
const std::vector<RealValue>& set_of(int format, int set) {
  const ValueSets& sets = sets_for(format);
  return set == 0 ? sets.near_one : set == 1 ? sets.range : sets.extreme;
}

void run_fpsum(benchmark::State& state, int format, int set, EditSpec spec) {
  const std::vector<RealValue>& input = set_of(format, set);
  // 64 bytes holds the widest field registered here, which is 43 characters.
  char field[64];
  std::size_t i = 0;
  for (auto _ : state) {
    fpsum::textio::edit_real(input[i++ % kValues], spec, field);
    benchmark::DoNotOptimize(field);
  }
}

void run_snprintf(benchmark::State& state, int format, int set, int digits) {
  const std::vector<RealValue>& input = set_of(format, set);
  // The widening to double is done before the loop, so it is not timed. A float widens to double
  // exactly, so snprintf prints the same value the fpsum side edits.
  std::vector<double> widened;
  for (const RealValue& v : input) {
    widened.push_back(format == 0 ? std::get<float>(v) : std::get<double>(v));
  }
  char text[64];
  std::size_t i = 0;
  for (auto _ : state) {
    // %.*E prints `digits` digits after the point, the same count d as the paired spec (7 or 16).
    std::snprintf(text, sizeof text, "%.*E", digits, widened[i++ % kValues]);
    benchmark::DoNotOptimize(text);
  }
}

void run_quadmath(benchmark::State& state, int set, int digits) {
  const std::vector<RealValue>& input = set_of(2, set);
  std::vector<__float128> quads;
  // The bit_cast moves the Binary128 bits into __float128 unchanged, so quadmath prints the same
  // value fpsum edits.
  for (const RealValue& v : input) quads.push_back(std::bit_cast<__float128>(std::get<Binary128>(v)));
  char text[64];
  std::size_t i = 0;
  for (auto _ : state) {
    quadmath_snprintf(text, sizeof text, "%.*Qe", digits, quads[i++ % kValues]);
    benchmark::DoNotOptimize(text);
  }
}

// Each spec's name gives its field. The peer precision registered beside it equals the digit
// count: 7, 16, 16, 18 and 33.
constexpr EditSpec kG15_7{EditKind::General, 15, 7, 0, 1, ZeroRule::Fixed};
constexpr EditSpec kE24_16{EditKind::Scientific, 24, 16, 0, 1, ZeroRule::Fixed};
constexpr EditSpec kG24_16{EditKind::General, 24, 16, 0, 1, ZeroRule::Fixed};
constexpr EditSpec kE30_18{EditKind::Scientific, 30, 18, 0, 1, ZeroRule::Fixed};
constexpr EditSpec kG43_33E4{EditKind::General, 43, 33, 4, 1, ZeroRule::Scientific};

const char* const kSetNames[] = {"near1", "range", "extreme"};

using fpsum::bench::register_benchmark;

// Each set gets five field pairs. Singles and binary64 values are compared against snprintf, and
// quad values against quadmath_snprintf.
int register_all() {
  for (int set = 0; set < 3; ++set) {
    const std::string name = kSetNames[set];
    register_benchmark("G15.7/" + name + "/fpsum", run_fpsum, 0, set, kG15_7);
    register_benchmark("G15.7/" + name + "/snprintf", run_snprintf, 0, set, 7);
    register_benchmark("E24.16/" + name + "/fpsum", run_fpsum, 1, set, kE24_16);
    register_benchmark("E24.16/" + name + "/snprintf", run_snprintf, 1, set, 16);
    register_benchmark("G24.16/" + name + "/fpsum", run_fpsum, 1, set, kG24_16);
    register_benchmark("G24.16/" + name + "/snprintf", run_snprintf, 1, set, 16);
    register_benchmark("E30.18/" + name + "/fpsum", run_fpsum, 2, set, kE30_18);
    register_benchmark("E30.18/" + name + "/quadmath", run_quadmath, set, 18);
    register_benchmark("G43.33E4/" + name + "/fpsum", run_fpsum, 2, set, kG43_33E4);
    register_benchmark("G43.33E4/" + name + "/quadmath", run_quadmath, set, 33);
  }
  return 0;
}

// Registration runs during static initialization, before the benchmark main lists or runs
// anything.
const int kRegistered = register_all();

}  // namespace
