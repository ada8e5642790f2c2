// SPDX-License-Identifier: MIT
// Floating-point mode and the experiment's binary32/binary64 operations for
// processors without MXCSR. Flush-to-zero and denormals-are-zero are emulated
// in software, and invalid operations and NaN operands follow the x86 rules,
// so the experiment's sums and the a = 0 test come out as on x86-64.

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "fpkernel/float_traits.hpp"
#include "fpkernel/fp_mode.hpp"
#include "fpkernel/mode_arithmetic.hpp"

namespace fpsum::fpmode {

namespace {

bool flush_and_denormals_are_zero = false;

// A subnormal read or delivered as the zero of its sign.
template <class T>
T flushed(T x) {
  if (flush_and_denormals_are_zero && std::fpclassify(x) == FP_SUBNORMAL) return std::copysign(T{0}, x);
  return x;
}

// The x86 default NaN: sign set, quiet bit set, rest of the fraction zero.
template <class T>
T default_nan() {
  return -std::numeric_limits<T>::quiet_NaN();
}

// A NaN with its quiet bit set, sign and payload kept, as x86 returns a NaN
// operand. Done on the bits: arithmetic on a NaN keeps its sign and payload
// on most processors, but WebAssembly does not promise either.
template <class T>
T quieted(T nan) {
  using Traits = FloatTraits<T>;
  constexpr typename Traits::Bits kQuietBit = typename Traits::Bits{1} << (Traits::kFractionBits - 1);
  return Traits::from_bits(Traits::to_bits(nan) | kQuietBit);
}

// a op b with x86 NaN rules: a NaN operand comes back quieted (the first one
// when both are NaNs); a NaN made from numbers is the default NaN.
template <class T, class Operation>
T operate(T a, T b, Operation operation) {
  if (std::isnan(a)) return quieted(a);
  if (std::isnan(b)) return quieted(b);
  volatile T result = operation(flushed(a), flushed(b));
  if (std::isnan(result)) return default_nan<T>();
  return flushed(static_cast<T>(result));
}

template <class T>
bool is_zero_in_mode(T a) {
  volatile T operand = flushed(a);
  return operand == T{0};
}

}  // namespace

void set_startup_mode() {
  // Exceptions are masked by default on these processors.
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
  flush_and_denormals_are_zero = false;
}

void enable_flush_and_denormals_are_zero() { flush_and_denormals_are_zero = true; }

float add(float a, float b) { return operate(a, b, [](float x, float y) { return x + y; }); }
double add(double a, double b) { return operate(a, b, [](double x, double y) { return x + y; }); }
float subtract(float a, float b) { return operate(a, b, [](float x, float y) { return x - y; }); }
double subtract(double a, double b) {
  return operate(a, b, [](double x, double y) { return x - y; });
}

bool compares_equal_to_zero(float a) { return is_zero_in_mode(a); }
bool compares_equal_to_zero(double a) { return is_zero_in_mode(a); }

}  // namespace fpsum::fpmode
