// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "fpkernel/binary128.hpp"
#include "fpkernel/mode_arithmetic.hpp"
#include "textio/format.hpp"

namespace fpsum::dialogue {

// What differs between the three experiments: texts, report fields and the
// arithmetic. Single and double use the processor's operations in the mode
// in force; quad uses the software binary128 operations.
template <class T>
struct Variant;

template <>
struct Variant<float> {
  static constexpr std::string_view kConsoleHeading = " * Precizie simpla (24 biti):";
  // An empty view makes write_heading skip the report pre-heading for single.
  static constexpr std::string_view kQuadPreHeading = {};
  static constexpr std::string_view kUlpLabel = "ULP(x): ";
  static constexpr std::string_view kReportHeading = " * Precizie simpla (24 biti):";
  static constexpr std::string_view kHyphens = "   -------------------------";
  static constexpr std::string_view kSumLabel = " sum =";
  static constexpr textio::Format kXFormat = textio::Format::parse("(A,1PG15.7)");
  static constexpr textio::Format kValueFormat = textio::Format::parse("(A,1PG15.7)");
  // The leading "/" writes an empty record, so the sum line stands apart from x and a.
  static constexpr textio::Format kSumFormat = textio::Format::parse("(/,A,1PG15.7)");

  // The comparison goes through fpmode, so it runs in the mode in force, like the arithmetic.
  static bool is_zero(float a) { return fpmode::compares_equal_to_zero(a); }
  // (a + x) - x: two operations, each rounded once.
  static float sum(float x, float a) { return fpmode::subtract(fpmode::add(a, x), x); }
  // x - x + a is a itself: no arithmetic is done.
  static float sum_1(float, float a) { return a; }
  // x + a alone is reported as well, so the reader can see the rounding of the first step of sum.
  static float x_plus_a(float x, float a) { return fpmode::add(x, a); }
};

template <>
struct Variant<double> {
  static constexpr std::string_view kConsoleHeading = " * Precizie dubla (53 biti):";
  static constexpr std::string_view kQuadPreHeading = {};
  static constexpr std::string_view kUlpLabel = "ULP8(x): ";
  static constexpr std::string_view kReportHeading = " * Precizie dubla (53 biti):";
  static constexpr std::string_view kHyphens = "   ------------------------";
  static constexpr std::string_view kSumLabel = " sum =";
  // x is always in E editing; the 1P scale puts one digit before the decimal point.
  static constexpr textio::Format kXFormat = textio::Format::parse("(A,1PE24.16)");
  static constexpr textio::Format kValueFormat = textio::Format::parse("(A,1PG24.16)");
  static constexpr textio::Format kSumFormat = textio::Format::parse("(/,A,1PG24.16)");

  static bool is_zero(double a) { return fpmode::compares_equal_to_zero(a); }
  // Worked example under round to nearest: x = 1e16, a = 1. The ulp at 1e16 is 2, so 1e16 + 1 is a
  // tie that rounds to the even 1e16, and subtracting x gives sum = 0, while sum_1 = 1.
  static double sum(double x, double a) { return fpmode::subtract(fpmode::add(a, x), x); }
  static double sum_1(double, double a) { return a; }
  static double x_plus_a(double x, double a) { return fpmode::add(x, a); }
};

template <>
struct Variant<Binary128> {
  // An empty console heading means quad shows no heading on the console; write_heading writes
  // kQuadPreHeading to the report instead.
  static constexpr std::string_view kConsoleHeading = {};
  static constexpr std::string_view kQuadPreHeading = " * Precizie Cvadrupla (113 biti)";
  static constexpr std::string_view kUlpLabel = "ULP16(x): ";
  static constexpr std::string_view kReportHeading = " * Precizie Cvadrupla (113 biti):";
  static constexpr std::string_view kHyphens = "   -----------------------------";
  static constexpr std::string_view kSumLabel = " sum   =";
  static constexpr textio::Format kXFormat = textio::Format::parse("(A,1PE30.18)");
  static constexpr textio::Format kValueFormat = textio::Format::parse("(A,1PG30.18)");
  static constexpr textio::Format kSumFormat = textio::Format::parse("(/,A,1PG30.18)");

  // The test uses the software equality against positive zero; a nonzero result of equal means the
  // values are equal.
  static bool is_zero(const Binary128& a) { return equal(a, b128::kPositiveZero) != 0; }
  static Binary128 sum(const Binary128& x, const Binary128& a) { return subtract(add(x, a), x); }
  // Unlike single and double, quad carries out both operations. For a finite x, x - x is exactly
  // zero, so the result is a.
  static Binary128 sum_1(const Binary128& x, const Binary128& a) { return add(subtract(x, x), a); }
  static Binary128 x_plus_a(const Binary128& x, const Binary128& a) { return add(x, a); }
};

}  // namespace fpsum::dialogue
