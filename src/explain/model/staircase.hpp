// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <vector>

#include "explain/model/format.hpp"

namespace fpsum::explain {

// The widest linear range and log range a picture may ask for: 64 ulp keeps
// every x + a within x's binade or the next one, where the result can change
// only at multiples of ulp/4; 2^20 ulp keeps a below x/8 in binary32.
inline constexpr int kMostUlps = 64;
inline constexpr int kMostLogOctaves = 20;

enum class AxisScale : unsigned char { Linear, Log };

// Which values of a a staircase covers. Powers are those of 2^power; for one
// x both are its unit's (staircase_unit_power). Linear: a from 0 to
// range * 2^top_power. Log: a from 2^(bottom_power - range) to
// 2^(top_power + range). Several x share one span, set from their units.
struct StaircaseSpan {
  AxisScale scale = AxisScale::Linear;
  int range = 3;
  int bottom_power = 0;
  int top_power = 0;
};

struct StaircaseRequest {
  Value x;
  StaircaseSpan span;
};

// What the arithmetic made of one a.
enum class Outcome : unsigned char {
  ZeroA,          // a is 0: the sum is 0 with nothing absorbed
  Kept,           // x + a differs from x and (x + a) - x is what is left of a
  Absorbed,       // x + a rounded back to x: the sum is 0
  ReadAsZero,     // a is a subnormal that denormals-are-zero reads as 0
  Overflow,       // x + a rounds to infinity: the sum is infinite and has no place in the picture
};

// How one computed a stands for the a around it.
enum class SampleRole : unsigned char {
  Point,  // a point where the result can change: it holds for this a alone
  Span,   // an a strictly inside the interval between the Points before and after it in the
          // list, where the result is constant: it holds for that whole open interval
  Probe,  // the steps are finer than any picture: this a alone, with nothing said between
};

// One a, an exact value of x's format, and the experiment's sums for it.
// Positions and sums are in units of 2^span.top_power, exact where a double
// holds them (always for one x within its own span).
struct StaircaseSample {
  Value a;
  double position = 0;  // a
  double sum = 0;       // (x + a) - x; 0 for Overflow
  double sum_1 = 0;     // x - x + a
  SampleRole role = SampleRole::Point;
  Outcome outcome = Outcome::Kept;
  double covers_from = 0;  // the a this sample stands for, from ...
  double covers_to = 0;    // ... to (equal for a Point)
};

// A power of two that x + a passes inside the span, where the spacing of
// the format's values changes: below 2^power (in magnitude) it is
// 2^spacing_below, above it twice that.
struct SpacingChange {
  double position = 0;    // the a at which x + a = 2^power, or -2^power when negative
  bool negative = false;
  int power = 0;
  int spacing_below = 0;
};

// (x + a) - x and x - x + a at every a where the result can change and
// inside each interval between them, computed with the dialogue's own
// arithmetic in the floating-point mode in force; every a is an exact value
// of x's format, and an a the format does not hold is not sampled.
struct Staircase {
  Value x;
  StaircaseSpan span;
  Value fpsum_ulp;       // ulp(x) as the dialogue computes and shows it
  int unit_power = 0;        // the picture's unit: fpsum's ulp(x), or the spacing at x where that is 0
  bool unit_is_fpsum_ulp = true;
  int smallest_a_power = 0;  // the format's smallest positive value, 2^smallest_a_power
  bool x_read_as_zero = false;  // zero, or a subnormal read as 0: the sum is a itself
  bool between_points_empty = false;  // no value of the format lies between two Points
  std::vector<StaircaseSample> samples;  // in increasing a
  std::vector<SpacingChange> spacing_changes;
};

// The power of two of the unit of x's picture: ulp(x) as the dialogue
// computes it in the mode in force, or the spacing of the format at x where
// that ulp is 0 (a subnormal x); nothing for an infinite or NaN x.
std::optional<int> staircase_unit_power(const Value& x);

// Nothing for an infinite or NaN x, or a span that asks for more than
// kMostUlps or kMostLogOctaves.
std::optional<Staircase> compute_staircase(const StaircaseRequest& request);

}  // namespace fpsum::explain
