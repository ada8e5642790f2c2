// SPDX-License-Identifier: MIT
// The alignment of the significands before the addition, and of the exact
// sum, drawn as text at the sum's rounding place.
#include "explain/view/alignment_picture.hpp"

#include <algorithm>

#include "explain/lang/translate.hpp"
#include "explain/view/text_width.hpp"

namespace fpsum::explain {
namespace {

using decimal::BinaryParts;

// The weight of the leading 1 bit: exponent plus bit length minus one. For example, significand
// 0b101 with exponent 3 has bit length 3, so its top bit is 2^5.
int top_bit(const BinaryParts& value) { return value.exponent + decimal::bit_length(value.significand) - 1; }

bool bit_at_weight(const BinaryParts& value, int weight) {
  // The index of `weight` within the significand; weights outside 0..127 read as 0, which also
  // keeps the shift inside the 128-bit width.
  const int index = weight - value.exponent;
  return index >= 0 && index < 128 && ((value.significand >> index) & 1) != 0;
}

// Bits of `value` of weight `weight` or below.
bool any_bit_at_or_below(const BinaryParts& value, int weight) {
  // For example, weight equal to the exponent gives count 1 and the mask 0b1, the significand's
  // lowest bit only.
  const int count = weight - value.exponent + 1;  // bits of the significand concerned
  if (count <= 0) return false;
  // Every bit of the significand lies at or below `weight`, and the mask cannot be built by
  // shifting 128 or more, so the answer is given directly for the non-zero operands the picture
  // takes.
  if (count >= 128) return true;
  return (value.significand & ((u128{1} << count) - 1)) != 0;
}

std::string power(int exponent) { return "2^" + std::to_string(exponent); }

char digit(bool bit) { return bit ? '1' : '0'; }

// The bits of one row: from weight `first` down to `place`, a bar, then the
// guard, round and sticky columns: "1.0111...|100".
template <class BitAt>
std::string row_bits(int first, int place, BitAt bit_at, bool sticky) {
  std::string text;
  // Digits run from the highest weight down to the rounding place inclusive, with the binary point
  // after the first digit, so every row has the same width when the callers pass the same `first`
  // and `place`.
  for (int weight = first; weight >= place; --weight) {
    text.push_back(digit(bit_at(weight)));
    if (weight == first) text.push_back('.');
  }
  text.push_back('|');
  // Guard is the bit one place below the last place and round the bit two below; sticky comes from
  // the caller, because it gathers every bit from three places below down.
  text.push_back(digit(bit_at(place - 1)));
  text.push_back(digit(bit_at(place - 2)));
  text.push_back(digit(sticky));
  return text;
}

std::string row(std::string_view name, bool negative, const std::string& bits) {
  std::string label(name);
  // Right-aligns the name in five columns, the width of "x + a", so the signs of the three rows
  // line up.
  label.insert(0, 5 - label.size(), ' ');
  return label + "  " + (negative ? '-' : '+') + bits;
}

// For example, 1 place gives "half", 2 gives "a quarter" and 3 gives "1/2^3".
std::string fraction_of_spacing(int places) {
  if (places == 1) return tr("half");
  if (places == 2) return tr("a quarter");
  return "1/" + power(places);
}

// For example, 1 place gives "twice" and 3 gives "2^3 times".
std::string times_spacing(int places) {
  if (places == 1) return tr("twice");
  return fill(tr("{} times"), power(places));
}

// Where the sum is rounded, and why when that is not x's last place.
std::vector<std::string> place_lines(const BinaryParts& x, const BinaryParts& a, const Rounding& rounding,
                                     const FormatShape& shape) {
  const std::string at = power(rounding.place);
  const int x_place = x.exponent;
  // The cases are tried in order: x's own last place, then a's last place when a has the higher
  // leading bit, then a subnormal sum, and only then the spacing change relative to x.
  if (rounding.place == x_place) return {fill(tr("x + a is rounded at {}, the last place of x"), at)};
  if (top_bit(x) < top_bit(a) && rounding.place == a.exponent) {
    return {fill(tr("x + a is rounded at {}, the last place of a"), at)};
  }
  if (rounding.top < shape.min_normal_power()) {
    return {fill(tr("x + a is rounded at {}: x + a is subnormal,"), at),
            fill(tr("where the spacing is {} throughout"), power(rounding.place))};
  }
  const std::string not_at_x = fill(tr("x + a is rounded at {}, not at x's last place {}:"), at, power(x_place));
  // For example, the sum is rounded at 2^1 while x's last place is 2^3: the spacing below the
  // sum's binade is a quarter of the spacing at x.
  if (rounding.place < x_place) {
    return {not_at_x, fill(tr("below {} the spacing is {}, {} of the spacing at x"), power(rounding.top + 1),
                           power(rounding.place), fraction_of_spacing(x_place - rounding.place))};
  }
  // Otherwise the sum has carried into a higher binade. For example, rounding at 2^4 with x's last
  // place at 2^3 gives "twice the spacing at x".
  return {not_at_x, fill(tr("from {} up the spacing is {}, {} the spacing at x"), power(rounding.top),
                         power(rounding.place), times_spacing(rounding.place - x_place))};
}

std::string summary(const Rounding& rounding) {
  // The above-half text is the starting value; the switch replaces it for the other three
  // positions and keeps it for AboveHalf.
  const char* pattern = tr("guard {}, round {}, sticky {}: below the last place, more than half of it: rounds up in magnitude");
  switch (rounding.position) {
    case SumPosition::Exact: pattern = tr("guard {}, round {}, sticky {}: nothing below the last place: x + a is exact"); break;
    case SumPosition::BelowHalf:
      pattern = tr("guard {}, round {}, sticky {}: below the last place, less than half of it: rounds down in magnitude");
      break;
    case SumPosition::Half: pattern = tr("guard {}, round {}, sticky {}: below the last place, exactly half of it: a tie"); break;
    case SumPosition::AboveHalf: break;
  }
  return fill(pattern, std::string(1, digit(rounding.guard)), std::string(1, digit(rounding.round)),
              std::string(1, digit(rounding.sticky)));
}

}  // namespace

std::vector<std::string> alignment_picture(Format format, const BinaryParts& x, const BinaryParts& a,
                                           const Rounding& rounding) {
  const FormatShape shape = shape_of(format);
  const int min_quantum = shape.min_quantum();
  // An exact sum that cancelled down to few bits is drawn at the operands'
  // last places: every bit lies above them, and nothing is below.
  const int place = rounding.position == SumPosition::Exact
                        ? std::max(rounding.sum_is_zero ? min_quantum : rounding.place, std::min(x.exponent, a.exponent))
                        : rounding.place;
  // The highest weight drawn covers both operands and the sum; a zero sum has no top bit, so x's
  // stands in for it.
  const int first = std::max({top_bit(x), top_bit(a), rounding.sum_is_zero ? top_bit(x) : rounding.top});
  std::vector<std::string> lines;
  // The reasons for the rounding place are given only when the picture is drawn at that place and
  // the sum is not zero; otherwise the single exact-sum line replaces them.
  if (place == rounding.place && !rounding.sum_is_zero) {
    for (const std::string& line : place_lines(x, a, rounding, shape)) lines.push_back(line);
  } else {
    lines.push_back(tr("x + a is exact: no bit of it lies below the operands' last places"));
  }
  lines.push_back(fill(tr("from {} down to {} (|), then guard, round and sticky"), power(first), power(place)));
  const auto operand_row = [&](std::string_view name, const BinaryParts& value) {
    const auto bit_at = [&](int weight) { return bit_at_weight(value, weight); };
    // An operand's sticky column is set when it has any bit three or more places below the drawn
    // last place.
    return row(name, value.negative, row_bits(first, place, bit_at, any_bit_at_or_below(value, place - 3)));
  };
  lines.push_back(operand_row("x", x));
  lines.push_back(operand_row("a", a));
  const auto sum_bit = [&](int weight) { return rounding.bit(weight); };
  // The sum row takes its bits and sticky from `rounding`, not from the operands, so it shows the
  // same bits the verdict rests on.
  const std::string sum_row = row("x + a", rounding.negative, row_bits(first, place, sum_bit, rounding.sticky));
  lines.push_back(sum_row);
  // TRANSLATORS: the initials of guard, round and sticky, one under each of
  // the three columns after the bar: exactly three characters.
  const std::string initials = tr_context("bit columns", "GRS");
  // The initials are aligned under the last three characters of the sum row, the G, R and S
  // columns. A translation that is not three columns wide is replaced by "GRS" so the alignment
  // holds.
  lines.push_back(std::string(sum_row.size() - 3, ' ') + (text_width(initials) == 3 ? initials : "GRS"));
  lines.push_back(summary(rounding));
  // When the top bits are equal, a is taken as the smaller operand.
  const bool x_smaller = top_bit(x) < top_bit(a);
  const BinaryParts& smaller = x_smaller ? x : a;
  const int small_top = top_bit(smaller);
  // A leading bit below place - 2 lies under the round column, so the whole operand falls into
  // sticky. For example, place 3 and leading bit -2 give 5 places.
  if (small_top < place - 2) {
    const std::string name = x_smaller ? "x" : "a";
    const auto places = static_cast<unsigned long>(place - small_top);
    lines.push_back(fill(tr_plural("{}'s leading bit {} lies {} place below the last place: all of {} is in the sticky bit",
                                   "{}'s leading bit {} lies {} places below the last place: all of {} is in the sticky bit",
                                   places),
                         name, power(small_top), std::to_string(places), name));
  }
  return lines;
}

}  // namespace fpsum::explain
