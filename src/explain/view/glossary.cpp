// SPDX-License-Identifier: MIT
// One line for each word of the trade, in words a first-year student knows.
#include "explain/view/glossary.hpp"

#include "explain/lang/translate.hpp"

namespace fpsum::explain {

// Every Term enumerator has its own case, each returning a single translated line.
std::string_view term_line(Term term) {
  switch (term) {
    case Term::Significand:
      return tr("significand: the p binary digits 1.xxx...x of a value, times a power of two");
    case Term::FlushToZero: return tr("flush-to-zero: a result below the smallest normal value is delivered as 0");
    case Term::DenormalsAreZero: return tr("denormals-are-zero: a subnormal operand is read as 0 before the operation");
    case Term::Subnormal:
      return tr("subnormal: a value below the smallest normal one, with fewer than p bits");
    case Term::Hex: return tr("hex: the value in base 16 as C writes it: 0x1.8p+3 means 1.5 times 2^3");
    case Term::Fraction: return tr("fraction: the significand's bits after its leading 1, which is not stored");
    case Term::LeadingBit: return tr("leading bit: the place value of the first 1 of the number in binary");
    case Term::Neighbours: return tr("neighbours: the values of the format just below and just above x");
    case Term::Spacing: return tr("spacing: the distance from a value to its neighbour");
    case Term::Ulp:
      // The rule stated here, 2^(exponent(x) - p), is the one whose exceptions at zero and
      // subnormal x are spelt out in neighbours_text.
      return tr("ulp(x): unit in the last place, 2^(exponent(x) - p): the spacing at most x");
    case Term::LastPlace: return tr("last place: the place value of the last of the p significand bits");
    case Term::Guard: return tr("guard bit: the first bit below the last place, worth half of it");
    case Term::Round: return tr("round bit: the second bit below the last place, worth a quarter of it");
    case Term::Sticky: return tr("sticky bit: 1 when any bit further below is 1");
    case Term::Tie:
      return tr("tie: half way between two values; the even rule keeps the one ending in 0");
    case Term::Absorbed: return tr("absorbed: a is lost in x + a, which rounds back to x");
    case Term::Shortest:
      return tr("shortest: the shortest decimal that reads back to the same value (fpsum has no report in this format)");
  }
  // Reached only for a Term value outside the named enumerators, for example one made by a cast.
  return "";
}

}  // namespace fpsum::explain
