// SPDX-License-Identifier: MIT
// Floating-point mode and the experiment's binary32/binary64 operations on
// x86-64: MXCSR governs the SSE unit, the x87 control word the extended unit
// (whose rounding field fegetround() reports and Binary128 follows).

#include <cfenv>
#include <cstdint>

#include <xmmintrin.h>

#include "fpkernel/fp_mode.hpp"
#include "fpkernel/mode_arithmetic.hpp"

namespace fpsum::fpmode {

namespace {

constexpr unsigned kAllExceptionMasks = 0x1F80u;  // MXCSR bits 7..12
constexpr unsigned kDenormalsAreZero = 1u << 6;
constexpr unsigned kFlushToZero = 1u << 15;

constexpr std::uint16_t kX87ExceptionMasks = 0x003F;  // control word bits 0..5
constexpr std::uint16_t kX87RoundingField = 0x0C00;   // bits 10..11, 00 = nearest

// Masks every x87 exception, clears its flags and selects round to nearest;
// the precision field is left as the C run-time set it up.
void set_x87_startup_mode() {
  std::uint16_t control = 0;
  asm volatile("fnstcw %0" : "=m"(control));
  control = static_cast<std::uint16_t>((control | kX87ExceptionMasks) & ~kX87RoundingField);
  asm volatile("fnclex\n\tfldcw %0" : : "m"(control));
}

}  // namespace

void set_startup_mode() {
  set_x87_startup_mode();
  // SSE: all exceptions masked, flags clear, round to nearest, FTZ and DAZ off.
  _mm_setcsr(kAllExceptionMasks);
}

void enable_flush_and_denormals_are_zero() {
  _mm_setcsr(_mm_getcsr() | kFlushToZero | kDenormalsAreZero);
}

// Each operation is one SSE instruction in inline assembly, so it runs in
// the MXCSR mode in force at the call and the compiler cannot fold,
// contract or move it.
float add(float a, float b) {
  asm volatile("addss %1, %0" : "+x"(a) : "x"(b));
  return a;
}
double add(double a, double b) {
  asm volatile("addsd %1, %0" : "+x"(a) : "x"(b));
  return a;
}
float subtract(float a, float b) {
  asm volatile("subss %1, %0" : "+x"(a) : "x"(b));
  return a;
}
double subtract(double a, double b) {
  asm volatile("subsd %1, %0" : "+x"(a) : "x"(b));
  return a;
}

// ucomiss/ucomisd set ZF for "equal" and also for "unordered" (with PF set).
bool compares_equal_to_zero(float a) {
  const float zero = 0.0f;
  bool equal = false, ordered = false;
  asm volatile("ucomiss %[zero], %[a]\n\tsete %[eq]\n\tsetnp %[ord]"
               : [eq] "=q"(equal), [ord] "=q"(ordered)
               : [a] "x"(a), [zero] "x"(zero)
               : "cc");
  return equal && ordered;
}
bool compares_equal_to_zero(double a) {
  const double zero = 0.0;
  bool equal = false, ordered = false;
  asm volatile("ucomisd %[zero], %[a]\n\tsete %[eq]\n\tsetnp %[ord]"
               : [eq] "=q"(equal), [ord] "=q"(ordered)
               : [a] "x"(a), [zero] "x"(zero)
               : "cc");
  return equal && ordered;
}

}  // namespace fpsum::fpmode
