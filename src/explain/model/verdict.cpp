// SPDX-License-Identifier: MIT
// The verdict on one addition, from the operands as the arithmetic saw them,
// the rounding of their exact sum and the result it delivered.
#include "explain/model/verdict.hpp"

namespace fpsum::explain {
namespace {

using decimal::BinaryParts;

// Two zeros count as the same value whatever their signs, so a sum that cancels to -0 still
// matches a +0 operand; any other pair must agree in kind, sign, significand and exponent.
bool same_value(const BinaryParts& a, const BinaryParts& b) {
  if (a.kind == BinaryParts::Kind::Zero && b.kind == BinaryParts::Kind::Zero) return true;
  return a.kind == b.kind && a.negative == b.negative && a.significand == b.significand && a.exponent == b.exponent;
}

// Infinities and NaNs fail here, and judge then gives NotFinite without working out a rounding.
bool finite_or_zero(const BinaryParts& parts) {
  return parts.kind == BinaryParts::Kind::Finite || parts.kind == BinaryParts::Kind::Zero;
}

// The verdict of a sum that was formed and delivered as a finite non-zero
// value, or as zero by cancellation.
Verdict verdict_of_rounding(const Rounding& rounding, const BinaryParts& rounded, const BinaryParts& x,
                            const BinaryParts& a) {
  // The checks run in order: a result equal to x wins over one equal to a, and Exact is reached
  // only when the result is neither operand. Example in binary64 with round to nearest even: x =
  // 1, a = 2^-53 is half the spacing 2^-52 above 1, a tie, and the even significand of 1 keeps x,
  // giving TieAbsorbed.
  const bool tie = rounding.position == SumPosition::Half;
  if (same_value(rounded, x)) return tie ? Verdict::TieAbsorbed : Verdict::Absorbed;
  if (same_value(rounded, a)) return tie ? Verdict::XTieAbsorbed : Verdict::XAbsorbed;
  if (rounding.position == SumPosition::Exact) return Verdict::Exact;
  return tie ? Verdict::TieNotAbsorbed : Verdict::Rounded;
}

}  // namespace

// Only kind, significand and exponent are cleared, so the sign is kept and a flushed -tiny reads
// as -0, as the arithmetic delivers it.
BinaryParts operand_seen(const Value& value, bool flushed) {
  BinaryParts parts = parts_of(value);
  if (flushed) {
    parts.kind = BinaryParts::Kind::Zero;
    parts.significand = 0;
    parts.exponent = 0;
  }
  return parts;
}

// Flushing applies only when the caller says it was on and the format can flush at all. The order
// of the checks is the precedence of the verdicts: a flushed operand explains the outcome before a
// zero operand does, and a zero operand before overflow or rounding. The rounding is worked out
// from the operands as seen, after flushing, so it describes what the hardware actually added.
Judgement judge(const ExperimentResult& result, bool flushing) {
  Judgement judgement;
  const bool flush = flushing && can_flush(result.x.format);
  judgement.x_flushed = flush && is_subnormal(result.x);
  judgement.a_flushed = flush && is_subnormal(result.a);
  const BinaryParts x = operand_seen(result.x, judgement.x_flushed);
  const BinaryParts a = operand_seen(result.a, judgement.a_flushed);
  if (!finite_or_zero(x) || !finite_or_zero(a)) {
    judgement.verdict = Verdict::NotFinite;
    return judgement;
  }
  judgement.rounding = rounding_of(result.x.format, x, a);
  const BinaryParts rounded = parts_of(result.x_plus_a);
  if (judgement.a_flushed) {
    judgement.verdict = Verdict::AFlushed;
  } else if (judgement.x_flushed) {
    judgement.verdict = Verdict::XFlushed;
  } else if (a.kind == BinaryParts::Kind::Zero) {
    judgement.verdict = Verdict::AZero;
  } else if (x.kind == BinaryParts::Kind::Zero) {
    // Checked after a zero, so 0 + 0 gives AZero rather than Exact.
    judgement.verdict = Verdict::Exact;  // 0 + a = a
  } else if (rounded.kind == BinaryParts::Kind::Infinity) {
    judgement.verdict = Verdict::Overflow;
  } else if (rounded.kind == BinaryParts::Kind::Zero && !judgement.rounding.sum_is_zero) {
    // Sums of format values never round to zero with gradual underflow.
    judgement.verdict = Verdict::ResultFlushed;
  } else {
    judgement.verdict = verdict_of_rounding(judgement.rounding, rounded, x, a);
  }
  return judgement;
}

std::string_view verdict_word(Verdict verdict) {
  switch (verdict) {
    case Verdict::Absorbed: return "absorbed";
    case Verdict::TieAbsorbed: return "tie-absorbed";
    case Verdict::XAbsorbed: return "x-absorbed";
    case Verdict::XTieAbsorbed: return "x-tie-absorbed";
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
  // Reached only for a value outside the enumerators, since each one has its own case above.
  return "unknown";
}

}  // namespace fpsum::explain
