// SPDX-License-Identifier: MIT
// One line for each word of the trade, in words a first-year student knows.
#include "explain/view/glossary.hpp"

namespace fpsum::explain {

std::string_view term_line(Term term) {
  switch (term) {
    case Term::Significand:
      return "significand: the p binary digits 1.xxx...x of a value, times a power of two";
    case Term::FlushToZero: return "flush-to-zero: a result below the smallest normal value is delivered as 0";
    case Term::DenormalsAreZero: return "denormals-are-zero: a subnormal operand is read as 0 before the operation";
    case Term::Subnormal:
      return "subnormal: a value below the smallest normal one, with fewer than p bits";
    case Term::Hex: return "hex: the value in base 16 as C writes it: 0x1.8p+3 means 1.5 times 2^3";
    case Term::Fraction: return "fraction: the significand's bits after its leading 1, which is not stored";
    case Term::LeadingBit: return "leading bit: the place value of the first 1 of the number in binary";
    case Term::Neighbours: return "neighbours: the values of the format just below and just above x";
    case Term::Spacing: return "spacing: the distance from a value to its neighbour";
    case Term::Ulp:
      return "ulp(x): unit in the last place, 2^(exponent(x) - p): the spacing at most x";
    case Term::LastPlace: return "last place: the place value of the last of the p significand bits";
    case Term::Guard: return "guard bit: the first bit below the last place, worth half of it";
    case Term::Round: return "round bit: the second bit below the last place, worth a quarter of it";
    case Term::Sticky: return "sticky bit: 1 when any bit further below is 1";
    case Term::Tie:
      return "tie: half way between two values; the even rule keeps the one ending in 0";
    case Term::Absorbed: return "absorbed: a is lost in x + a, which rounds back to x";
  }
  return "";
}

}  // namespace fpsum::explain
