// SPDX-License-Identifier: MIT
// The values of a at which the staircase is computed. Where x + a stays in
// x's binade and the ones next to it, the result can change only at
// multiples of ulp(x)/4 (the midpoints between the values around x, also
// where the spacing is halved below a power of two), so it is computed at
// each of them and once strictly inside each interval, where it is constant.
// Elsewhere the steps are finer than any picture and a is probed at evenly
// spread values. Every a is an exact value of x's format.
#include "explain/model/staircase.hpp"

#include <algorithm>
#include <cmath>

#include "decimal/binary_parts.hpp"
#include "explain/model/format.hpp"
#include "explain/model/format_value.hpp"
#include "explain/model/staircase_marks.hpp"
#include "explain/model/staircase_sample.hpp"
#include "explain/model/experiment_run.hpp"

namespace fpsum::explain {
namespace {

constexpr int kProbesPerOctave = 8;
constexpr int kFineOctavesAboveUnit = 3;  // log scale: every step drawn up to 8 ulp
constexpr int kLinearProbeBits = 9;       // at most 2^9 probes across a linear span

int power_of(const Value& power_of_two) {
  const decimal::BinaryParts parts = parts_of(power_of_two);
  return parts.exponent + decimal::bit_length(parts.significand) - 1;
}

class SampleList {
 public:
  SampleList(Staircase& staircase) : staircase_(staircase), format_(staircase.x.format) {}

  // Adds multiple * 2^power when the format holds it; false when it does not.
  bool add(u128 multiple, int power, SampleRole role) {
    const auto a = exact_format_value(format_, multiple, power);
    if (!a) return false;
    staircase_.samples.push_back(sample_of(staircase_.x, *a, role, staircase_.span.top_power));
    return true;
  }

  // The Points j * 2^grid for j from `first` to `last`, with a Span inside
  // each interval where the format has values there.
  void add_steps(u128 first, u128 last, int grid) {
    for (u128 j = first; j <= last; ++j) {
      add(j, grid, SampleRole::Point);
      if (j == last) break;
      if (!add(2 * j + 1, grid - 1, SampleRole::Span)) staircase_.between_points_empty = true;
    }
  }

 private:
  Staircase& staircase_;
  Format format_;
};

// multiple * 2^ratio_power, for the small non-negative ratio powers of a
// span (clamped to 0..62).
u128 times(int multiple, int ratio_power) {
  return static_cast<u128>(multiple) << std::clamp(ratio_power, 0, 62);
}

void linear_samples(Staircase& s, SampleList& list) {
  const StaircaseSpan& span = s.span;
  const int grid = std::max(s.unit_power - 2, s.smallest_a_power);
  const int own_range_power = span.top_power - s.unit_power;
  const bool steps_fit = !s.x_read_as_zero && own_range_power >= 0 && own_range_power < 8 && (span.range << own_range_power) <= kMostUlps;
  if (steps_fit) {
    list.add_steps(0, times(span.range, span.top_power - grid), grid);
    return;
  }
  // The sum is a itself (x read as 0) or its steps are too fine: probes,
  // or the format's every value where it has no more than those.
  const int range_bits = decimal::bit_length(static_cast<u128>(span.range));
  const int step = std::max(span.top_power + range_bits - kLinearProbeBits, s.smallest_a_power);
  const SampleRole role = step == s.smallest_a_power ? SampleRole::Point : SampleRole::Probe;
  if (role == SampleRole::Point) s.between_points_empty = true;
  const u128 last = times(span.range, span.top_power - step);
  for (u128 j = 0; j <= last; ++j) list.add(j, step, role);
}

void log_samples(Staircase& s, SampleList& list) {
  const StaircaseSpan& span = s.span;
  const int low = span.bottom_power - span.range;
  const int high = span.top_power + span.range;
  const int grid = std::max(s.unit_power - 2, s.smallest_a_power);
  const int fine_top = s.x_read_as_zero ? low : std::clamp(s.unit_power + kFineOctavesAboveUnit, low, high);
  const int fine_bottom = s.x_read_as_zero ? low : std::clamp(grid, low, fine_top);
  for (int m = low; m < fine_bottom; ++m) list.add(1, m, SampleRole::Probe);
  if (fine_bottom < fine_top) list.add_steps(times(1, fine_bottom - grid), times(1, fine_top - grid), grid);
  for (int m = fine_top; m < high; ++m) {
    for (int i = m == fine_top && fine_bottom < fine_top ? 1 : 0; i <= kProbesPerOctave; ++i) {
      if (i == kProbesPerOctave && m + 1 < high) continue;  // the next octave starts there
      list.add(static_cast<u128>(kProbesPerOctave + i), m - 3, SampleRole::Probe);
    }
  }
}

// The a each sample stands for: a Point itself, a Span the open interval
// between its neighbours, a Probe up to half way to its neighbours (on the
// scale of the picture).
void set_coverage(Staircase& s) {
  auto& samples = s.samples;
  const bool log = s.span.scale == AxisScale::Log;
  const auto between = [log](double a, double b) { return log ? std::sqrt(a * b) : (a + b) / 2; };
  for (std::size_t i = 0; i < samples.size(); ++i) {
    StaircaseSample& sample = samples[i];
    const double before = i > 0 ? samples[i - 1].position : sample.position;
    const double after = i + 1 < samples.size() ? samples[i + 1].position : sample.position;
    if (sample.role == SampleRole::Span) {
      sample.covers_from = before;
      sample.covers_to = after;
    } else if (sample.role == SampleRole::Probe) {
      sample.covers_from = between(before, sample.position);
      sample.covers_to = between(sample.position, after);
    }
  }
}

bool span_allowed(const StaircaseSpan& span) {
  const int most = span.scale == AxisScale::Linear ? kMostUlps : kMostLogOctaves;
  return span.range >= 1 && span.range <= most && span.bottom_power <= span.top_power;
}

}  // namespace

std::optional<int> staircase_unit_power(const Value& x) {
  if (!is_finite(x)) return std::nullopt;
  const Value ulp = fpsum_ulp(x);
  if (parts_of(ulp).kind == decimal::BinaryParts::Kind::Finite) return power_of(ulp);
  return shape_of(x.format).min_quantum();
}

std::optional<Staircase> compute_staircase(const StaircaseRequest& request) {
  const auto unit_power = staircase_unit_power(request.x);
  if (!unit_power || !span_allowed(request.span)) return std::nullopt;
  Staircase s;
  s.x = request.x;
  s.span = request.span;
  s.fpsum_ulp = fpsum_ulp(request.x);
  s.unit_power = *unit_power;
  s.unit_is_fpsum_ulp = parts_of(s.fpsum_ulp).kind == decimal::BinaryParts::Kind::Finite;
  s.smallest_a_power = shape_of(request.x.format).min_quantum();
  s.x_read_as_zero = read_as_zero(request.x);
  SampleList list(s);
  if (request.span.scale == AxisScale::Linear) {
    linear_samples(s, list);
  } else {
    log_samples(s, list);
  }
  set_coverage(s);
  s.spacing_changes = spacing_changes(s);
  return s;
}

}  // namespace fpsum::explain
