// SPDX-License-Identifier: MIT
// The verdict on one addition, from the operands as the arithmetic saw them,
// the rounding position of their exact sum and the result it delivered.
#include "explain/verdict.hpp"

#include "decimal/binary_parts.hpp"
#include "explain/format_shape.hpp"

namespace fpsum::explain {
namespace {

using decimal::BinaryParts;

// The operand as the arithmetic reads it: a flushed subnormal is a zero.
BinaryParts seen(BinaryParts parts, bool flushed) {
  // Only the kind, significand and exponent are cleared; the sign stays, and same_value treats
  // every pair of zeros as equal anyway.
  if (flushed) {
    parts.kind = BinaryParts::Kind::Zero;
    parts.significand = 0;
    parts.exponent = 0;
  }
  return parts;
}

// A finite value with fewer significant bits than the format's p.
bool subnormal_parts(const BinaryParts& parts, Precision precision) {
  // Infinities, NaNs and zeros never count. A finite value counts when its significand has fewer
  // bits than the format's precision.
  return parts.kind == BinaryParts::Kind::Finite &&
         decimal::bit_length(parts.significand) < shape_of(precision).precision_bits;
}

// Any two zeros are equal, whatever their signs or other fields. Otherwise every field must match.
bool same_value(const BinaryParts& a, const BinaryParts& b) {
  if (a.kind == BinaryParts::Kind::Zero && b.kind == BinaryParts::Kind::Zero) return true;
  return a.kind == b.kind && a.negative == b.negative && a.significand == b.significand && a.exponent == b.exponent;
}

// Compares a with b after flipping b's sign, so x and -x match, and so do any two zeros.
bool opposite_values(const BinaryParts& a, const BinaryParts& b) {
  BinaryParts negated = b;
  negated.negative = !negated.negative;
  return same_value(a, negated);
}

}  // namespace

// Tested on the stored bit fields: a biased exponent of 0 with a non-zero fraction. Zeros, whose
// fraction is 0, are not subnormal.
bool is_subnormal(const RealValue& value) {
  const BitFields fields = fields_of(value);
  return fields.biased_exponent == 0 && fields.fraction != 0;
}

Judgement judge(const ExperimentResult& result, bool flushing) {
  Judgement judgement;
  const BinaryParts typed_x = decimal::binary_parts(result.x);
  const BinaryParts typed_a = decimal::binary_parts(result.a);
  const auto finite_or_zero = [](const BinaryParts& parts) {
    return parts.kind == BinaryParts::Kind::Finite || parts.kind == BinaryParts::Kind::Zero;
  };
  // With an infinite or NaN operand the judgement returns at once; no flush flags are set and no
  // position is computed.
  if (!finite_or_zero(typed_x) || !finite_or_zero(typed_a)) {
    judgement.verdict = Verdict::NotFinite;
    return judgement;
  }
  const Precision precision = precision_of(result.x);
  // An operand is marked flushed only when the caller says the arithmetic is flushing and the
  // operand is subnormal.
  judgement.x_flushed = flushing && subnormal_parts(typed_x, precision);
  judgement.a_flushed = flushing && subnormal_parts(typed_a, precision);
  const BinaryParts x = seen(typed_x, judgement.x_flushed);
  const BinaryParts a = seen(typed_a, judgement.a_flushed);
  // The result is the one the arithmetic delivered, not one recomputed here, so a flushed result
  // shows up as a zero.
  const BinaryParts rounded = decimal::binary_parts(result.x_plus_a);
  // The position uses the operands as the arithmetic saw them, so a flushed operand counts as zero
  // and the position comes out Exact.
  judgement.position = sum_position(precision, x, a);
  // The tests are checked in order of priority: when both operands are flushed the verdict is
  // AFlushed, and a flushed operand outranks a zero a, overflow and absorption.
  if (judgement.a_flushed) {
    judgement.verdict = Verdict::AFlushed;
  } else if (judgement.x_flushed) {
    judgement.verdict = Verdict::XFlushed;
  } else if (a.kind == BinaryParts::Kind::Zero) {
    judgement.verdict = Verdict::AZero;
  } else if (rounded.kind == BinaryParts::Kind::Infinity) {
    judgement.verdict = Verdict::Overflow;
  } else if (rounded.kind == BinaryParts::Kind::Zero && !opposite_values(x, a)) {
    // Sums of format values never round to zero with gradual underflow.
    judgement.verdict = Verdict::ResultFlushed;
  } else if (same_value(rounded, x)) {
    // A result equal to x means a was absorbed. When the exact sum lay exactly half way, the even
    // rule is what kept x.
    judgement.verdict = judgement.position == SumPosition::Half ? Verdict::TieAbsorbed : Verdict::Absorbed;
  } else if (judgement.position == SumPosition::Exact) {
    // Reached only when the result differs from x and nothing was rounded; this includes x zero or
    // a = -x.
    judgement.verdict = Verdict::Exact;
  } else {
    judgement.verdict = judgement.position == SumPosition::Half ? Verdict::TieNotAbsorbed : Verdict::Rounded;
  }
  return judgement;
}

// Each verdict's word is lowercase and hyphenated; "unknown" is returned only for a value outside
// the enumeration.
std::string_view verdict_word(Verdict verdict) {
  switch (verdict) {
    case Verdict::Absorbed: return "absorbed";
    case Verdict::TieAbsorbed: return "tie-absorbed";
    case Verdict::TieNotAbsorbed: return "tie-not-absorbed";
    case Verdict::Exact: return "exact";
    case Verdict::Rounded: return "rounded";
    case Verdict::AZero: return "a-zero";
    case Verdict::AFlushed: return "a-flushed";
    case Verdict::XFlushed: return "x-flushed";
    case Verdict::ResultFlushed: return "result-flushed";
    case Verdict::Overflow: return "overflow";
    case Verdict::NotFinite: return "not-finite";
  }
  return "unknown";
}

}  // namespace fpsum::explain
