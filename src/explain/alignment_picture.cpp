// SPDX-License-Identifier: MIT
// The alignment of the two significands before the addition, drawn as text.
#include "explain/alignment_picture.hpp"

#include "explain/format_shape.hpp"

namespace fpsum::explain {
namespace {

using decimal::BinaryParts;

// An operand with the letter that names it in the rows and messages.
struct Operand {
  const BinaryParts* parts;
  char name;
};

// The weight of the leading set bit. For example, significand 101b with exponent 3 gives 3 + 3 - 1
// = 5, so the leading bit is 2^5.
int top_bit(const BinaryParts& value) { return value.exponent + decimal::bit_length(value.significand) - 1; }

bool bit_at_weight(const BinaryParts& value, int weight) {
  // An index outside 0..127 gives false, which also keeps the shift within the 128-bit
  // significand.
  const int index = weight - value.exponent;
  return index >= 0 && index < 128 && ((value.significand >> index) & 1) != 0;
}

// Bits of `value` of weight `weight` or below.
bool any_bit_at_or_below(const BinaryParts& value, int weight) {
  // For example, exponent 3 and weight 5 give count 3, so the mask 0b111 covers weights 2^3 to
  // 2^5.
  const int count = weight - value.exponent + 1;  // bits of the significand concerned
  if (count <= 0) return false;
  // A count of 128 or more would shift by the full width; the whole significand is concerned, and
  // it is non-zero by the caller's rule.
  if (count >= 128) return true;
  return (value.significand & ((u128{1} << count) - 1)) != 0;
}

std::string power(int exponent) { return "2^" + std::to_string(exponent); }

// "  x  +1.0111...|GRS": the operand's bits in the columns from weight
// `first` down to `last_place`, then its guard, round and sticky bits.
std::string row(const Operand& operand, int first, int last_place) {
  std::string text = std::string("  ") + operand.name + "  " + (operand.parts->negative ? '-' : '+');
  for (int weight = first; weight >= last_place; --weight) {
    text.push_back(bit_at_weight(*operand.parts, weight) ? '1' : '0');
    // The point follows the leading column, so the larger operand reads as 1.xxx.
    if (weight == first) text.push_back('.');
  }
  text.push_back('|');
  // Guard is the bit one place below the last place and round is two places below; sticky ORs
  // every bit from three places below down.
  text.push_back(bit_at_weight(*operand.parts, last_place - 1) ? '1' : '0');
  text.push_back(bit_at_weight(*operand.parts, last_place - 2) ? '1' : '0');
  text.push_back(any_bit_at_or_below(*operand.parts, last_place - 3) ? '1' : '0');
  return text;
}

std::string summary(const BinaryParts& small, int last_place) {
  const bool guard = bit_at_weight(small, last_place - 1);
  const bool round = bit_at_weight(small, last_place - 2);
  const bool sticky = any_bit_at_or_below(small, last_place - 3);
  std::string text = std::string("guard ") + (guard ? '1' : '0') + ", round " + (round ? '1' : '0') + ", sticky " +
                     (sticky ? '1' : '0') + ": ";
  // These are the cases of round to nearest: guard 0 is below half, guard 1 with round and sticky
  // 0 is a tie, and anything else is above half.
  if (!guard && !round && !sticky) return text + "nothing below the last place";
  if (!guard) return text + "below the last place, less than half of it";
  if (!round && !sticky) return text + "below the last place, exactly half of it";
  return text + "below the last place, more than half of it";
}

}  // namespace

std::vector<std::string> alignment_picture(Precision precision, const BinaryParts& x, const BinaryParts& a) {
  const int p = shape_of(precision).precision_bits;
  // When the leading bits have equal weight, x counts as the larger operand.
  const bool a_larger = top_bit(a) > top_bit(x);
  const Operand big{a_larger ? &a : &x, a_larger ? 'a' : 'x'};
  const Operand small{a_larger ? &x : &a, a_larger ? 'x' : 'a'};
  // The larger operand's last place: its exponent, normal or subnormal.
  const int last_place = big.parts->exponent;
  // The p columns end at the last place. For single, p = 24 and last place 3 give first = 26, as
  // in the header's example.
  const int first = last_place + p - 1;
  std::vector<std::string> lines;
  lines.push_back("from " + power(first) + " to " + power(last_place) + ", the last place of " + big.name +
                  " (|), then guard, round, sticky");
  const std::string big_row = row(big, first, last_place);
  lines.push_back(big_row);
  lines.push_back(row(small, first, last_place));
  // "GRS" sits under the last three characters of the row, which are the guard, round and sticky
  // digits.
  lines.push_back(std::string(big_row.size() - 3, ' ') + "GRS");
  lines.push_back(summary(*small.parts, last_place));
  const int small_top = top_bit(*small.parts);
  // The leading bit lies below the round bit's weight (last_place - 2), so every bit of the
  // smaller operand lands in the sticky bit. For example, last place 3 and top bit 2^0 give 0 < 1,
  // three places below.
  if (small_top < last_place - 2) {
    lines.push_back(std::string(1, small.name) + "'s leading bit " + power(small_top) + " lies " +
                    std::to_string(last_place - small_top) + " places below the last place:");
    lines.push_back("all of " + std::string(1, small.name) + " is in the sticky bit");
  }
  return lines;
}

}  // namespace fpsum::explain
