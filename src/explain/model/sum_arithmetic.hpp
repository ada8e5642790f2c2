// SPDX-License-Identifier: MIT
#pragma once

// The arithmetic of a running sum in each of the five formats: the
// dialogue's own operations for binary32 and binary64, in the processor's
// mode in force (flush-to-zero and denormals-are-zero during the dialogue);
// the software operations for Binary128 and the 16-bit formats, always with
// gradual underflow. All round to nearest with ties to even, the program's
// only rounding direction.

#include <cmath>
#include <cstdint>

#include "fpkernel/binary128.hpp"
#include "fpkernel/float_traits.hpp"
#include "fpkernel/mode_arithmetic.hpp"
#include "fpkernel/small_binary.hpp"

namespace fpsum::explain {

using Pattern = unsigned __int128;

// What the binary32/binary64 operations do with subnormals in the mode in
// force. The software formats have neither flag.
struct SumMode {
  bool flush_to_zero = false;       // a subnormal result is delivered as zero of its sign
  bool denormals_are_zero = false;  // a subnormal operand is read as zero of its sign
  constexpr bool gradual() const { return !flush_to_zero && !denormals_are_zero; }
};

// The widths of a format and its patterns as right-aligned 128-bit integers.
template <class T>
struct SumFormat {
  using Traits = FloatTraits<T>;
  static constexpr int kPrecision = Traits::kPrecision;
  static constexpr int kFractionBits = Traits::kFractionBits;
  static constexpr int kExponentBits = Traits::kExponentBits;
  static constexpr int kMinQuantum = 1 - Traits::kBias - kFractionBits;  // power of the smallest subnormal
  static constexpr Pattern kSignBit = Pattern{1} << (kFractionBits + kExponentBits);
  static constexpr Pattern kInfinity = ((Pattern{1} << kExponentBits) - 1) << kFractionBits;
  static constexpr Pattern kImplicitBit = Pattern{1} << kFractionBits;

  static Pattern pattern(const T& x) { return static_cast<Pattern>(Traits::to_bits(x)); }
  static T value(Pattern bits) { return Traits::from_bits(static_cast<typename Traits::Bits>(bits)); }
  static Pattern magnitude(const T& x) { return pattern(x) & ~kSignBit; }
  static bool negative(const T& x) { return (pattern(x) & kSignBit) != 0; }
  static bool is_finite(const T& x) { return magnitude(x) < kInfinity; }
  static bool is_nan(const T& x) { return magnitude(x) > kInfinity; }
  static bool is_subnormal(const T& x) { return magnitude(x) != 0 && magnitude(x) < kImplicitBit; }
  static bool same(const T& a, const T& b) { return pattern(a) == pattern(b); }
};

// |a| >= |b| by the IEEE comparison (false when either is a NaN) on values
// the software formats hold exactly as their bits say.
template <class T>
bool software_magnitude_at_least(const T& a, const T& b) {
  using Format = SumFormat<T>;
  if (Format::is_nan(a) || Format::is_nan(b)) return false;
  return Format::magnitude(a) >= Format::magnitude(b);
}

// On x86-64 the compiler's own + and - on float and double are the very
// SSE instructions that fpmode::add and fpmode::subtract execute, in the
// same MXCSR mode (no contraction: -ffp-contract=off; no reassociation:
// no fast-math), and inline they let the compensated loop run four times
// faster. A compiler folds them, though, in the default mode, when it can
// see the operands: loops that use them first hide their operands behind
// `opaque`. Elsewhere the mode is emulated by fpmode's own operations.
#if defined(__x86_64__)
inline constexpr bool kInlineHardwareOperations = true;
template <class T>
void hide_from_optimiser(T& value) {
  asm("" : "+x"(value));
}
#else
inline constexpr bool kInlineHardwareOperations = false;
template <class T>
void hide_from_optimiser(T&) {}
#endif

template <class T>
struct HardwareArithmetic {
  // The dialogue's own operations.
  static T add(T a, T b) { return fpmode::add(a, b); }
  static T subtract(T a, T b) { return fpmode::subtract(a, b); }

  // The same operations inline, for hot loops over opaque values.
  struct Inline {
    static T add(T a, T b) {
      if constexpr (kInlineHardwareOperations) {
        return a + b;
      } else {
        return fpmode::add(a, b);
      }
    }
    static T subtract(T a, T b) {
      if constexpr (kInlineHardwareOperations) {
        return a - b;
      } else {
        return fpmode::subtract(a, b);
      }
    }
    static bool magnitude_at_least(T a, T b) { return HardwareArithmetic::magnitude_at_least(a, b); }
    // Hides the value from the optimiser, so that nothing computed from it
    // can be folded at compile time.
    static void opaque(T& value) {
      hide_from_optimiser(value);
    }
  };

  // |a| >= |b| as the processor compares in the mode in force: a subnormal
  // that compares equal to zero (denormals-are-zero) counts as zero.
  static bool magnitude_at_least(T a, T b) {
    if constexpr (kInlineHardwareOperations) {
      return std::fabs(a) >= std::fabs(b);  // comisd/comiss apply denormals-are-zero themselves
    } else {
      const auto read = [](T x) {
        return SumFormat<T>::is_subnormal(x) && fpmode::compares_equal_to_zero(x) ? T{0} : std::fabs(x);
      };
      return read(a) >= read(b);
    }
  }
};

// The software formats' operations are functions of their bits alone.
template <class T>
struct SoftwareArithmetic {
  static T add(const T& a, const T& b) { return fpsum::add(a, b); }
  static T subtract(const T& a, const T& b) { return fpsum::subtract(a, b); }
  static bool magnitude_at_least(const T& a, const T& b) { return software_magnitude_at_least(a, b); }
  struct Inline {
    static T add(const T& a, const T& b) { return fpsum::add(a, b); }
    static T subtract(const T& a, const T& b) { return fpsum::subtract(a, b); }
    static bool magnitude_at_least(const T& a, const T& b) { return software_magnitude_at_least(a, b); }
    static void opaque(T&) {}
  };
};

template <class T>
struct SumArithmetic;

template <>
struct SumArithmetic<float> : HardwareArithmetic<float> {};
template <>
struct SumArithmetic<double> : HardwareArithmetic<double> {};
template <>
struct SumArithmetic<Binary128> : SoftwareArithmetic<Binary128> {};
template <int ExponentBits, int FractionBits>
struct SumArithmetic<SmallBinary<ExponentBits, FractionBits>> : SoftwareArithmetic<SmallBinary<ExponentBits, FractionBits>> {};

// The mode the format's additions run in now: probed with the dialogue's own
// operations for binary32 and binary64, gradual underflow for the others.
template <class T>
SumMode probe_sum_mode();
template <>
SumMode probe_sum_mode<float>();
template <>
SumMode probe_sum_mode<double>();
template <>
SumMode probe_sum_mode<Binary128>();
template <>
SumMode probe_sum_mode<Half>();
template <>
SumMode probe_sum_mode<BFloat16>();

// a as the additions read it: a subnormal is zero of its sign under
// denormals-are-zero.
template <class T>
T addend_as_read(const T& a, SumMode mode) {
  using Format = SumFormat<T>;
  if (mode.denormals_are_zero && Format::is_subnormal(a)) return Format::value(Format::pattern(a) & Format::kSignBit);
  return a;
}

}  // namespace fpsum::explain
