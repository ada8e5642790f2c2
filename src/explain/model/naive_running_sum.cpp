// SPDX-License-Identifier: MIT
// The running sum in closed form.
//
// Inside one binade every value is M * u, M an integer in [2^(p-1), 2^p)
// and u the binade's spacing (below the normal range, with gradual
// underflow, the subnormals and the lowest binade share the smallest
// spacing and M runs over [0, 2^p)). Write |a| / u = f + r with f an
// integer and 0 <= r < 1. While the exact sum stays in the binade, s + a
// rounds to (M +/- R) * u with the same R every step:
//   r < 1/2: R = f;   r > 1/2: R = f + 1;
//   r = 1/2: the tie goes to the even one of M +/- f, M +/- (f + 1). From an
//   even M that is always the even one of f and f + 1, which keeps M even;
//   so after at most one step (from an odd M) the increment is constant.
// The number of steps before the sum would leave the binade follows from
// M, R and the binade's ends; those steps are taken at once, and the step
// across a binade boundary (or to zero, or into a flushed range) is carried
// out by the real operation. The sum stalls when R is 0: that step, done
// for real, returns s itself, and since the next value depends only on s,
// s never changes again. Each binade costs O(1) work, and a count below 2^60
// crosses at most a few hundred binades.
#include "explain/model/naive_running_sum.hpp"

#include <algorithm>

namespace fpsum::explain {
namespace {

// A finite magnitude as significand * 2^quantum, subnormals unnormalised.
struct Decoded {
  Pattern significand;
  int quantum;
};

template <class T>
Decoded decode(Pattern magnitude) {
  using Format = SumFormat<T>;
  const auto biased = static_cast<int>(magnitude >> Format::kFractionBits);
  const Pattern fraction = magnitude & (Format::kImplicitBit - 1);
  if (biased == 0) return {fraction, Format::kMinQuantum};
  return {fraction | Format::kImplicitBit, biased - 1 + Format::kMinQuantum};
}

Dyadic normalized(bool negative, Pattern significand, int exponent) {
  if (significand == 0) return {};
  int zeros = 0;
  while ((significand & 1) == 0) {
    significand >>= 1;
    ++zeros;
  }
  return {negative, significand, exponent + zeros};
}

int bit_length(Pattern x) {
  int length = 0;
  for (; x != 0; x >>= 1) ++length;
  return length;
}

template <class T>
Dyadic dyadic_of(const T& x) {
  using Format = SumFormat<T>;
  const Decoded d = decode<T>(Format::magnitude(x));
  return normalized(Format::negative(x), d.significand, d.quantum);
}

// after - before exactly, when both are finite and the difference fits.
template <class T>
bool exact_difference(const T& after, const T& before, Dyadic& difference) {
  using Format = SumFormat<T>;
  if (!Format::is_finite(after) || !Format::is_finite(before)) return false;
  const Decoded x = decode<T>(Format::magnitude(after));
  const Decoded y = decode<T>(Format::magnitude(before));
  // A zero has no last place of its own: the other operand's serves.
  const int quantum = x.significand == 0 ? y.quantum : y.significand == 0 ? x.quantum : std::min(x.quantum, y.quantum);
  const int x_shift = x.quantum - quantum, y_shift = y.quantum - quantum;
  if ((x.significand != 0 && bit_length(x.significand) + x_shift > 126) ||
      (y.significand != 0 && bit_length(y.significand) + y_shift > 126)) {
    return false;
  }
  const Pattern left = x.significand == 0 ? 0 : x.significand << x_shift;
  const Pattern right = y.significand == 0 ? 0 : y.significand << y_shift;
  const bool x_negative = Format::negative(after);
  const bool y_subtracted_negative = !Format::negative(before);  // -before
  if (x_negative == y_subtracted_negative) {
    difference = normalized(x_negative, left + right, quantum);
  } else if (left >= right) {
    difference = normalized(x_negative, left - right, quantum);
  } else {
    difference = normalized(y_subtracted_negative, right - left, quantum);
  }
  return true;
}

// |a| / u = f + r, r classified against one half.
enum class Fraction : unsigned char { Zero, BelowHalf, Half, AboveHalf };

struct AddendInUnits {
  Pattern whole;  // f
  Fraction fraction;
};

// |a| = significand * 2^quantum in units of 2^unit; nothing when f >= limit.
std::optional<AddendInUnits> in_units(const Decoded& a, int unit, Pattern limit, int precision) {
  const int places = a.quantum - unit;
  if (places >= 0) {
    if (bit_length(a.significand) + places > precision) return std::nullopt;  // f >= 2^p
    const Pattern whole = a.significand << places;
    if (whole >= limit) return std::nullopt;
    return AddendInUnits{whole, Fraction::Zero};
  }
  const int down = -places;
  if (down >= 128) return AddendInUnits{0, Fraction::BelowHalf};  // a below 2^113 units of 2^-128
  const Pattern rest = a.significand & ((Pattern{1} << down) - 1);
  const Pattern half = Pattern{1} << (down - 1);
  const Fraction fraction = rest == 0      ? Fraction::Zero
                            : rest < half  ? Fraction::BelowHalf
                            : rest == half ? Fraction::Half
                                           : Fraction::AboveHalf;
  return AddendInUnits{a.significand >> down, fraction};
}

// Additions counted in closed form: `steps` of them (0: none possible
// here), ending at `end`, each adding `increment`.
template <class T>
struct Jump {
  std::uint64_t steps = 0;
  T end{};
  Dyadic increment;
  bool rounded = false;
};

// The binade of s as the closed form sees it: s = (base + M) as a pattern
// magnitude, spacing 2^unit, exact sums allowed in [bottom, 2^p) units.
struct Binade {
  Pattern base;
  Pattern m;
  int unit;
  Pattern bottom;
};

template <class T>
std::optional<Binade> binade_of(Pattern magnitude, SumMode mode) {
  using Format = SumFormat<T>;
  if (magnitude == 0) return std::nullopt;
  if (mode.gradual() && magnitude < 2 * Format::kImplicitBit) {
    return Binade{0, magnitude, Format::kMinQuantum, 1};  // exact down to the smallest subnormal
  }
  if (magnitude < Format::kImplicitBit) return std::nullopt;  // a subnormal s, read or made zero by the mode
  const auto biased = static_cast<int>(magnitude >> Format::kFractionBits);
  const Pattern base = static_cast<Pattern>(biased - 1) << Format::kFractionBits;
  return Binade{base, magnitude - base, biased - 1 + Format::kMinQuantum, Format::kImplicitBit};
}

// The additions of `a_read` to s that stay inside s's binade, up to `remaining`.
template <class T>
Jump<T> plan_jump(const T& s, const T& a_read, std::uint64_t remaining, SumMode mode) {
  using Format = SumFormat<T>;
  const Pattern a_magnitude = Format::magnitude(a_read);
  if (!Format::is_finite(s) || a_magnitude == 0 || a_magnitude >= Format::kInfinity) return {};
  const std::optional<Binade> binade = binade_of<T>(Format::magnitude(s), mode);
  if (!binade) return {};
  const Pattern top = Format::kImplicitBit << 1;
  const std::optional<AddendInUnits> units =
      in_units(decode<T>(a_magnitude), binade->unit, top, Format::kPrecision);
  if (!units) return {};
  const Pattern m = binade->m;
  const Pattern f = units->whole;
  Pattern step = f + (units->fraction == Fraction::AboveHalf ? 1 : 0);
  if (units->fraction == Fraction::Half) {
    if ((m & 1) != 0) return {};  // the first tie from an odd M: done for real
    step = f + (f & 1);
  }
  if (step == 0 || step >= top) return {};
  Pattern most;
  const bool away_from_zero = Format::negative(s) == Format::negative(a_read);
  if (away_from_zero) {
    most = (top - 1 - m) / step;  // every result at most 2^p - 1 units: the exact sum stays below 2^p
  } else {
    // Every exact result M_(j-1) - |a| / u at least `bottom`.
    const Pattern ceiling = f + (units->fraction == Fraction::Zero ? 0 : 1);
    if (m < binade->bottom + ceiling) return {};
    most = (m - binade->bottom - ceiling) / step + 1;
  }
  const Pattern steps = std::min<Pattern>(most, remaining);
  if (steps == 0) return {};
  const Pattern end_m = away_from_zero ? m + steps * step : m - steps * step;
  Jump<T> jump;
  jump.steps = static_cast<std::uint64_t>(steps);
  jump.end = Format::value((Format::pattern(s) & Format::kSignBit) | (binade->base + end_m));
  jump.increment = normalized(Format::negative(a_read), step, binade->unit);
  jump.rounded = units->fraction != Fraction::Zero;
  return jump;
}

// Why s + a gave s back, and the gap to s's neighbour on a's side.
template <class T>
SumStall<T> stall_at(std::uint64_t step, const T& s, const T& a_read) {
  using Format = SumFormat<T>;
  SumStall<T> stall;
  stall.step = step;
  stall.value = s;
  if (!Format::is_finite(s)) {
    stall.reason = StallReason::NotFinite;
    return stall;
  }
  const Pattern magnitude = Format::magnitude(s);
  const Decoded d = decode<T>(magnitude);
  const bool toward_zero = magnitude != 0 && Format::negative(s) != Format::negative(a_read);
  // Down from the lowest value of a normal binade the spacing halves.
  const bool binade_floor = d.significand == Format::kImplicitBit && d.quantum > Format::kMinQuantum;
  stall.gap_exponent = d.quantum - (toward_zero && binade_floor ? 1 : 0);
  const Pattern a_magnitude = Format::magnitude(a_read);
  if (a_magnitude == 0) {
    stall.reason = StallReason::AddendZero;
    return stall;
  }
  const Decoded a = decode<T>(a_magnitude);
  const bool half_gap = (a.significand & (a.significand - 1)) == 0 &&
                        bit_length(a.significand) - 1 + a.quantum == stall.gap_exponent - 1;
  stall.reason = half_gap ? StallReason::TieToEven : StallReason::BelowHalfGap;
  return stall;
}

template <class T>
class RunningSum {
 public:
  RunningSum(const T& x, const T& a, SumMode mode) : s_(x), a_(a), a_read_(addend_as_read(a, mode)), mode_(mode) {}

  NaiveSum<T> run(std::uint64_t count, bool keep_stretches) {
    keep_ = keep_stretches;
    std::uint64_t done = 0;
    while (done < count) {
      const Jump<T> jump = plan_jump(s_, a_read_, count - done, mode_);
      if (jump.steps > 0) {
        record(done + 1, jump.steps, jump.end, true, jump.increment, jump.rounded);
        done += jump.steps;
        s_ = jump.end;
        continue;
      }
      const T next = SumArithmetic<T>::add(s_, a_);  // the real operation, in the real mode
      ++done;
      ++result_.single_steps;
      if (SumFormat<T>::same(next, s_)) {
        stall(done, count);
        break;
      }
      Dyadic increment;
      const bool known = exact_difference(next, s_, increment);
      record(done, 1, next, known, increment, known && !(increment == dyadic_of(a_read_)));
      s_ = next;
    }
    result_.final_value = s_;
    return std::move(result_);
  }

 private:
  void record(std::uint64_t first, std::uint64_t steps, const T& end, bool known, const Dyadic& increment,
              bool rounded) {
    if (!keep_) return;
    std::vector<SumStretch<T>>& stretches = result_.stretches;
    if (!stretches.empty()) {
      SumStretch<T>& last = stretches.back();
      if (last.increment_known && known && last.increment == increment) {
        last.steps += steps;
        last.end = end;
        return;
      }
    }
    stretches.push_back({first, steps, s_, end, known, increment, rounded});
  }

  // s + a gave s back at `step`: s stays for every remaining addition.
  void stall(std::uint64_t step, std::uint64_t count) {
    result_.stall = stall_at(step, s_, a_read_);
    const bool finite = SumFormat<T>::is_finite(s_) && SumFormat<T>::is_finite(a_read_);
    const bool a_zero = SumFormat<T>::magnitude(a_read_) == 0;
    record(step, count - step + 1, s_, finite, Dyadic{}, finite && !a_zero);
  }

  T s_;
  T a_;
  T a_read_;
  SumMode mode_;
  bool keep_ = true;
  NaiveSum<T> result_;
};

}  // namespace

template <class T>
NaiveSum<T> naive_running_sum(const T& x, const T& a, std::uint64_t count, SumMode mode) {
  return RunningSum<T>(x, a, mode).run(count, true);
}

template <class T>
T naive_running_value(const T& x, const T& a, std::uint64_t count, SumMode mode) {
  return RunningSum<T>(x, a, mode).run(count, false).final_value;
}

#define FPSUM_RUNNING_SUM(T)                                                                  \
  template NaiveSum<T> naive_running_sum<T>(const T&, const T&, std::uint64_t, SumMode); \
  template T naive_running_value<T>(const T&, const T&, std::uint64_t, SumMode);
FPSUM_RUNNING_SUM(float)
FPSUM_RUNNING_SUM(double)
FPSUM_RUNNING_SUM(Binary128)
FPSUM_RUNNING_SUM(Half)
FPSUM_RUNNING_SUM(BFloat16)
#undef FPSUM_RUNNING_SUM

}  // namespace fpsum::explain
