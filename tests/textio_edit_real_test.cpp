// SPDX-License-Identifier: MIT
// The number fields: every worked example as one table, the edges, and
// differential runs against glibc printf (binary32, binary64) and
// quadmath_snprintf (binary128), which round exactly to nearest-even.
#include <quadmath.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <algorithm>

#include <gtest/gtest.h>

#include "textio/edit_real.hpp"

namespace fpsum::textio {
namespace {

// Reinterprets the 128 bits both ways, so tests can mix __float128 literals with Binary128 values.
Binary128 quad(__float128 value) { return std::bit_cast<Binary128>(value); }
__float128 to_float128(const Binary128& bits) { return std::bit_cast<__float128>(bits); }
// Decimal text goes through libquadmath's strtoflt128, which gives the nearest binary128.
Binary128 quad(const char* decimal) { return quad(strtoflt128(decimal, nullptr)); }

// The spec fields are kind, width, digits, exponent digits (0 for the default form), scale factor
// and zero rule.
constexpr EditSpec scientific(int w, int d) { return {EditKind::Scientific, w, d, 0, 1, ZeroRule::Fixed}; }
constexpr EditSpec general(int w, int d) { return {EditKind::General, w, d, 0, 1, ZeroRule::Fixed}; }
constexpr EditSpec free_form(int w, int d, int e) {
  // ZeroRule::Scientific makes zero print in scientific form; the "0 single" case below shows
  // "0.0000000E+00" where kG15_7 gives a fixed field.
  return {EditKind::General, w, d, e, 1, ZeroRule::Scientific};
}

// Names read kind, width, digits and optional exponent digits: kG15_7E2 is a general field 15 wide
// with 7 digits and a two-digit exponent.
constexpr EditSpec kG15_7 = general(15, 7);
constexpr EditSpec kE24_16 = scientific(24, 16);
constexpr EditSpec kG24_16 = general(24, 16);
constexpr EditSpec kE30_18 = scientific(30, 18);
constexpr EditSpec kG30_18 = general(30, 18);
constexpr EditSpec kG15_7E2 = free_form(15, 7, 2);
constexpr EditSpec kG24_15E3 = free_form(24, 15, 3);
constexpr EditSpec kG43_33E4 = free_form(43, 33, 4);

// The field, checked for writing exactly its width: the guard bytes around
// it must survive.
std::string edit(const RealValue& value, const EditSpec& spec, bool* overflow = nullptr) {
  // Sixteen '#' bytes on each side of the field; edit_real gets a pointer just past the leading
  // guard.
  constexpr int kGuard = 16;
  std::vector<char> buffer(static_cast<std::size_t>(spec.width) + 2 * kGuard, '#');
  const bool overflowed = edit_real(value, spec, buffer.data() + kGuard);
  for (int i = 0; i < kGuard; ++i) {
    EXPECT_EQ(buffer[i], '#') << "byte written before the field";
    EXPECT_EQ(buffer[buffer.size() - 1 - i], '#') << "byte written after the field";
  }
  if (overflow != nullptr) *overflow = overflowed;
  // Only the width bytes are returned; the overflow result goes out through the optional pointer.
  return std::string(buffer.data() + kGuard, static_cast<std::size_t>(spec.width));
}

struct FieldCase {
  const char* name;
  RealValue value;
  EditSpec spec;
  const char* expected;
};

void expect_fields(const std::vector<FieldCase>& cases) {
  // The case name labels the failure, so one bad row does not hide the others.
  for (const FieldCase& c : cases) EXPECT_EQ(edit(c.value, c.spec), c.expected) << c.name;
}

// Extremes of each format: largest finite, smallest subnormal and infinity.
constexpr float kFloatMax = std::numeric_limits<float>::max();
constexpr float kFloatTiny = std::numeric_limits<float>::denorm_min();
constexpr float kFloatInf = std::numeric_limits<float>::infinity();
constexpr double kDoubleMax = std::numeric_limits<double>::max();
constexpr double kDoubleTiny = std::numeric_limits<double>::denorm_min();
constexpr double kDoubleInf = std::numeric_limits<double>::infinity();
const Binary128 kQuadMax = Binary128::from_words(0x7FFEFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
const Binary128 kQuadTiny = Binary128::from_words(0, 0, 0, 1);

// In a G15.7 field the fixed form leaves 4 trailing blanks where an exponent would sit: "
// 1.000000    " is 3 blanks, 8 characters and 4 blanks. 9999999 keeps seven digits and a trailing
// point, while 1E7 needs eight and switches to scientific. Signed zero prints unsigned, and every
// NaN, whatever its sign or kind, is right-justified.
TEST(EditReal, WorkedExamplesSingle) {
  expect_fields({
      {"1.0", 1.0f, kG15_7, "   1.000000    "},
      {"0.1", 0.1f, kG15_7, "  0.1000000    "},
      {"0.125", 0.125f, kG15_7, "  0.1250000    "},
      {"8.0", 8.0f, kG15_7, "   8.000000    "},
      {"123.456", 123.456f, kG15_7, "   123.4560    "},
      {"9999999", 9999999.0f, kG15_7, "   9999999.    "},
      {"1E7", 1.0E7f, kG15_7, "  1.0000000E+07"},
      {"100000008", 100000008.0f, kG15_7, "  1.0000001E+08"},
      {"1E30", 1.0E30f, kG15_7, "  1.0000000E+30"},
      {"3E-5", 3.0E-5f, kG15_7, "  2.9999999E-05"},
      {"2^-23", std::ldexp(1.0f, -23), kG15_7, "  1.1920929E-07"},
      {"2^-24", std::ldexp(1.0f, -24), kG15_7, "  5.9604645E-08"},
      {"-1.5", -1.5f, kG15_7, "  -1.500000    "},
      {"0", 0.0f, kG15_7, "   0.000000    "},
      {"-0", -0.0f, kG15_7, "   0.000000    "},
      {"max", kFloatMax, kG15_7, "  3.4028235E+38"},
      {"-max", -kFloatMax, kG15_7, " -3.4028235E+38"},
      {"tiny", kFloatTiny, kG15_7, "  1.4012985E-45"},
      {"inf", kFloatInf, kG15_7, " Infinity      "},
      {"-inf", -kFloatInf, kG15_7, " -Infinity     "},
      {"nan", std::numeric_limits<float>::quiet_NaN(), kG15_7, "            NaN"},
      {"-nan", -std::numeric_limits<float>::quiet_NaN(), kG15_7, "            NaN"},
      {"snan", std::numeric_limits<float>::signaling_NaN(), kG15_7, "            NaN"},
  });
}

// One value in a scientific and a general field of the same width.
struct FieldPairCase {
  const char* name;
  RealValue value;
  const char* scientific;
  const char* general;
};

// Runs each case through both specs, so a row states one value's scientific and general fields
// side by side.
void expect_field_pairs(const std::vector<FieldPairCase>& cases, const EditSpec& scientific_spec,
                        const EditSpec& general_spec) {
  for (const FieldPairCase& c : cases) {
    EXPECT_EQ(edit(c.value, scientific_spec), c.scientific) << c.name;
    EXPECT_EQ(edit(c.value, general_spec), c.general) << c.name;
  }
}

// At 17 digits 0.1 shows its binary error as ...0001E-01. Exponents of three digits drop the
// letter: 1E-300 ends in "-300". Infinity is left-aligned after one blank in E24.16 but
// right-justified in G24.16.
TEST(EditReal, WorkedExamplesDouble) {
  expect_field_pairs({
      {"1.0", 1.0, "  1.0000000000000000E+00", "   1.000000000000000    "},
      {"0.1", 0.1, "  1.0000000000000001E-01", "  0.1000000000000000    "},
      {"2.0", 2.0, "  2.0000000000000000E+00", "   2.000000000000000    "},
      {"-2.5", -2.5, " -2.5000000000000000E+00", "  -2.500000000000000    "},
      {"123456789.125", 123456789.125, "  1.2345678912500000E+08", "   123456789.1250000    "},
      {"9999999999999998", 9999999999999998.0, "  9.9999999999999980E+15", "   9999999999999998.    "},
      {"1E16", 1.0E16, "  1.0000000000000000E+16", "  1.0000000000000000E+16"},
      {"1E30", 1.0E30, "  1.0000000000000000E+30", "  1.0000000000000000E+30"},
      {"3E-5", 3.0E-5, "  3.0000000000000001E-05", "  3.0000000000000001E-05"},
      {"2^-52", std::ldexp(1.0, -52), "  2.2204460492503131E-16", "  2.2204460492503131E-16"},
      {"2^-53", std::ldexp(1.0, -53), "  1.1102230246251565E-16", "  1.1102230246251565E-16"},
      {"1E-300", 1.0E-300, "  1.0000000000000000-300", "  1.0000000000000000-300"},
      {"max", kDoubleMax, "  1.7976931348623157+308", "  1.7976931348623157+308"},
      {"-max", -kDoubleMax, " -1.7976931348623157+308", " -1.7976931348623157+308"},
      {"tiny", kDoubleTiny, "  4.9406564584124654-324", "  4.9406564584124654-324"},
      {"0", 0.0, "  0.0000000000000000E+00", "   0.000000000000000    "},
      {"-0", -0.0, "  0.0000000000000000E+00", "   0.000000000000000    "},
      {"inf", kDoubleInf, " Infinity               ", "                Infinity"},
      {"-inf", -kDoubleInf, " -Infinity              ", "               -Infinity"},
      {"nan", std::numeric_limits<double>::quiet_NaN(), " NaN                    ",
       "                     NaN"},
  }, kE24_16, kG24_16);
}

// binary128 holds 10^34+1 exactly, but the 19 digits of the field round it to
// 1.000000000000000000E+34. Four-digit exponents also drop the letter while keeping the width.
TEST(EditReal, WorkedExamplesQuad) {
  expect_field_pairs({
      {"1.0", b128::kOne, "      1.000000000000000000E+00", "       1.00000000000000000    "},
      {"0.1", quad("0.1"), "      1.000000000000000000E-01", "      0.100000000000000000    "},
      {"16.0", quad(16.0Q), "      1.600000000000000000E+01", "       16.0000000000000000    "},
      {"-1.5", quad(-1.5Q), "     -1.500000000000000000E+00", "      -1.50000000000000000    "},
      {"10^18-1", quad("999999999999999999"), "      9.999999999999999990E+17",
       "       999999999999999999.    "},
      {"10^18", quad("1e18"), "      1.000000000000000000E+18", "      1.000000000000000000E+18"},
      {"10^34", quad("1e34"), "      1.000000000000000000E+34", "      1.000000000000000000E+34"},
      {"10^34+1", quad("10000000000000000000000000000000001"), "      1.000000000000000000E+34",
       "      1.000000000000000000E+34"},
      {"2^-112", quad(0x1p-112Q), "      1.925929944387235853E-34", "      1.925929944387235853E-34"},
      {"2^-113", quad(0x1p-113Q), "      9.629649721936179265E-35", "      9.629649721936179265E-35"},
      {"10^1000", quad("1e1000"), "     1.000000000000000000+1000", "     1.000000000000000000+1000"},
      {"10^-4000", quad("1e-4000"), "     1.000000000000000000-4000", "     1.000000000000000000-4000"},
      {"max", kQuadMax, "     1.189731495357231765+4932", "     1.189731495357231765+4932"},
      {"tiny", kQuadTiny, "     6.475175119438025111-4966", "     6.475175119438025111-4966"},
      {"0", b128::kPositiveZero, "      0.000000000000000000E+00", "       0.00000000000000000    "},
      {"-0", b128::kNegativeZero, "      0.000000000000000000E+00", "       0.00000000000000000    "},
      {"inf", b128::kPositiveInfinity, " Infinity                     ",
       "                      Infinity"},
      {"nan", b128::kDefaultNaN, " NaN                          ", "                           NaN"},
  }, kE30_18, kG30_18);
}

// With an exponent width e, the fixed form leaves e+2 trailing blanks. In G24.15E3,
// "1.00000000000000" takes 16 characters between 3 leading and 5 trailing blanks. Zero goes
// scientific under ZeroRule::Scientific, and -0.0 still prints unsigned.
TEST(EditReal, WorkedExamplesFreeFormFields) {
  const Binary128 ten_pow_34 = quad("1e34");
  expect_fields({
      {"1.0 single", 1.0f, kG15_7E2, "   1.000000    "},
      {"1.0 double", 1.0, kG24_15E3, "   1.00000000000000     "},
      {"1.0 quad", b128::kOne, kG43_33E4, "   1.00000000000000000000000000000000      "},
      {"0 single", 0.0f, kG15_7E2, "  0.0000000E+00"},
      {"0 double", -0.0, kG24_15E3, "  0.000000000000000E+000"},
      {"0 quad", b128::kPositiveZero, kG43_33E4, "  0.000000000000000000000000000000000E+0000"},
      {"1E30 single", 1.0E30f, kG15_7E2, "  1.0000000E+30"},
      {"1E16 double", 1.0E16, kG24_15E3, "  1.000000000000000E+016"},
      {"10^34 quad", ten_pow_34, kG43_33E4, "  1.000000000000000000000000000000000E+0034"},
      {"inf single", kFloatInf, kG15_7E2, " Infinity      "},
      {"inf double", kDoubleInf, kG24_15E3, " Infinity               "},
      {"inf quad", b128::kPositiveInfinity, kG43_33E4, " Infinity                                  "},
      {"2^-52 double", std::ldexp(1.0, -52), kG24_15E3, "  2.220446049250313E-016"},
      {"2^-112 quad", quad(0x1p-112Q), kG43_33E4, "  1.925929944387235853055977942584927E-0034"},
  });
}

// 2^-12 is 2.44140625E-04 exactly, which at 8 digits is a tie after 2.4414062, so it stays at the
// even 2. Likewise 1.375 goes to 1.38 and 2.5 to 2, while 9.5 rounds to 10 and moves the exponent.
TEST(EditReal, TiesRoundToEven) {
  expect_fields({
      {"2^-12 single", std::ldexp(1.0f, -12), kG15_7, "  2.4414062E-04"},
      {"2^-25 double", std::ldexp(1.0, -25), kG24_16, "  2.9802322387695312E-08"},
      {"0.5 to 1 digit is 5", 0.5, scientific(8, 0), "  5.E-01"},
      {"2.5 to 1 digit is 2", 2.5, scientific(8, 0), "  2.E+00"},
      {"3.5 to 1 digit is 4", 3.5, scientific(8, 0), "  4.E+00"},
      {"9.5 carries to 10", 9.5, scientific(8, 0), "  1.E+01"},
      {"1.25 to 2 digits", 1.25f, scientific(8, 1), " 1.2E+00"},
      {"1.375 to 3 digits", 1.375, scientific(8, 2), "1.38E+00"},
  });
}

// The fixed-or-scientific choice comes from the value rounded to 7 digits. 99999992 rounds to
// 1.000000E+08, and power 8 >= 7 picks scientific. 0.09999999999999999 rounds to 1.000000E-01, and
// power -1 stays fixed as 0.1000000. 0.099999994 keeps power -2 and goes scientific.
TEST(EditReal, GeneralSwitchesOnTheRoundedValue) {
  expect_fields({
      {"9999999 stays fixed", 9999999.0f, kG15_7, "   9999999.    "},
      {"99999995 rounds to 10^8", 99999992.0f, kG15_7, "  9.9999992E+07"},
      {"1E7 goes scientific", 1.0E7f, kG15_7, "  1.0000000E+07"},
      {"9999999.5 rounds up to 10^7", 9999999.5, general(15, 7), "  9.9999995E+06"},
      {"0.1 stays fixed", 0.1f, kG15_7, "  0.1000000    "},
      {"0.099999994 goes scientific", 0.099999994f, kG15_7, "  9.9999994E-02"},
      {"just below 0.1 rounding to 0.1", 0.09999999999999999, general(15, 7), "  0.1000000    "},
      {"just below 1 rounding to 1", 0.99999999, general(15, 7), "   1.000000    "},
      {"-0.1 longest fixed text", -0.1f, kG15_7, " -0.1000000    "},
      {"-9999999 longest fixed text", -9999999.0f, kG15_7, "  -9999999.    "},
  });
}

// Subnormals print their exact binary value to the field's digits: 1E-40f is stored as
// 9.9999461E-41.
TEST(EditReal, SubnormalsPrintTheirExactDigits) {
  expect_fields({
      {"1E-40 single", 1.0E-40f, kG15_7, "  9.9999461E-41"},
      {"largest subnormal single", std::ldexp(1.0f, -126) - kFloatTiny, kG15_7, "  1.1754942E-38"},
      {"2 * tiny double", 2 * kDoubleTiny, kE24_16, "  9.8813129168249309-324"},
      {"smallest normal quad", Binary128::from_words(0x00010000, 0, 0, 0), kE30_18,
       "     3.362103143112093506-4932"},
  });
}

// With no exponent width, magnitudes below 100 print as E and two digits, and larger ones as a
// sign and all their digits. With width e, the exponent is zero-padded to e digits, and a
// magnitude needing more than e digits fills the field with asterisks.
TEST(EditReal, ExponentForms) {
  expect_fields({
      {"2 digits", 1.0E-99, kE24_16, "  1.0000000000000000E-99"},
      {"3 digits drop the letter", 1.0E100, kE24_16, "  1.0000000000000000+100"},
      {"4 digits keep the width", quad("1e-1000"), kE30_18, "     1.000000000000000000-1000"},
      {"e digits with leading zeros", 1.0E-5, kG24_15E3, "  1.000000000000000E-005"},
      {"3 digits in E2 overflow", 1.0E100, free_form(15, 7, 2), "***************"},
      {"4 digits in E3 overflow", quad("1e1000"), free_form(30, 15, 3),
       "******************************"},
  });
}

TEST(EditReal, OverflowFillsTheWidthWithAsterisks) {
  bool overflow = false;
  // Ten characters with six fraction digits cannot hold the sign and the "+300" exponent, so the
  // field overflows and reports it.
  EXPECT_EQ(edit(-1.0E300, scientific(10, 6), &overflow), "**********");
  EXPECT_TRUE(overflow);
  // Eight characters cannot hold 1234.5 to 7 digits with its 4 trailing blanks.
  EXPECT_EQ(edit(1234.5f, general(8, 7), &overflow), "********");
  EXPECT_TRUE(overflow);
  EXPECT_EQ(edit(1.0, kE24_16, &overflow), "  1.0000000000000000E+00");
  EXPECT_FALSE(overflow);
}

TEST(EditReal, NarrowFieldsStayInsideTheirWidth) {
  // Fields the program never uses: only the width is guaranteed.
  expect_fields({
      {"fixed without its zero", 0.5f, general(8, 3), ".500    "},
      {"infinity without blank", kDoubleInf, scientific(8, 3), "Infinity"},
      {"short infinity", -kDoubleInf, scientific(5, 3), " -Inf"},
      {"nan too narrow", std::nan(""), scientific(2, 3), "**"},
  });
  // These fields are not compared. The guard checks inside edit still require that no width from 1
  // to 12 writes outside its field.
  for (int width = 1; width <= 12; ++width) {
    for (const RealValue& value :
         {RealValue{-kFloatMax}, RealValue{kDoubleInf}, RealValue{-0.0}, RealValue{kQuadTiny}}) {
      edit(value, scientific(width, 3));
      edit(value, general(width, 3));
    }
  }
}

// Scale 0 puts every digit after the point ("0.1234E+04"), scale -1 adds a leading zero and raises
// the exponent, and scale 2 moves two digits before the point. With 3 digits, scale 5 gives
// asterisks. The zero rule is left value-initialised.
TEST(EditReal, ScaleFactorsOtherThanOne) {
  expect_fields({
      {"scale 0", 1234.5, EditSpec{EditKind::Scientific, 12, 4, 0, 0}, "  0.1234E+04"},
      {"scale 0 drops the zero", -0.03125, EditSpec{EditKind::Scientific, 10, 4, 0, 0}, "-.3125E-01"},
      {"scale -1", 1234.5, EditSpec{EditKind::Scientific, 12, 4, 0, -1}, "  0.0123E+05"},
      {"scale 2", 1234.5, EditSpec{EditKind::Scientific, 12, 4, 0, 2}, "  12.345E+02"},
      {"scale 5 is out of range", 1234.5, EditSpec{EditKind::Scientific, 12, 3, 0, 5}, "************"},
  });
}

// ---------------------------------------------------------------------------
// Differential runs.

std::string oracle_text(const RealValue& value, char conversion, int precision) {
  char text[6000];
  // Binary128 goes to quadmath_snprintf with the Q length modifier. Float and double go through
  // std::snprintf, since widening a float to double keeps its value.
  if (const auto* bits = std::get_if<Binary128>(&value)) {
    const char format[] = {'%', '.', '*', 'Q', conversion, '\0'};
    quadmath_snprintf(text, sizeof text, format, precision, to_float128(*bits));
  } else {
    const double widened = std::holds_alternative<float>(value) ? std::get<float>(value)
                                                                : std::get<double>(value);
    const char format[] = {'%', '.', '*', conversion, '\0'};
    std::snprintf(text, sizeof text, format, precision, widened);
  }
  return text;
}

// A text longer than span turns the whole width into asterisks. Otherwise it is right-aligned
// within span, and the remaining width - span positions are blanks.
std::string right_justified(const std::string& text, int span, int width) {
  if (static_cast<int>(text.size()) > span) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(span) - text.size(), ' ') + text +
         std::string(static_cast<std::size_t>(width - span), ' ');
}

// The scientific field built from the oracle's "%.{d}E" text.
std::string expected_scientific(const RealValue& value, const EditSpec& spec) {
  // "%.{d}E" gives d fraction digits after one leading digit, the layout of a scale-1 field. Only
  // the part before 'E' is kept, and the exponent is rebuilt in the field's style.
  const std::string text = oracle_text(value, 'E', spec.digits);
  const std::size_t letter = text.find('E');
  const int power = std::atoi(text.c_str() + letter + 1);
  const int magnitude = std::abs(power);
  char exponent[64];
  if (spec.exponent_digits > 0) {
    // The exponent is zero-padded to spec.exponent_digits, with the padding capped at 16.
    std::snprintf(exponent, sizeof exponent, "E%c%0*d", power < 0 ? '-' : '+',
                  std::min(spec.exponent_digits, 16), magnitude);
    // A magnitude of 10^e or more cannot fit in e digits, so the whole width becomes asterisks.
    if (magnitude >= std::pow(10, spec.exponent_digits)) return std::string(spec.width, '*');
  } else {
    // 5 gives "E+05" and 300 gives "+300".
    std::snprintf(exponent, sizeof exponent, magnitude < 100 ? "E%c%02d" : "%c%d",
                  power < 0 ? '-' : '+', magnitude);
  }
  return right_justified(text.substr(0, letter) + exponent, spec.width, spec.width);
}

// The general field: the decision on "%.{d-1}E", the fixed text from "%.{d-k}f".
std::string expected_general(const RealValue& value, const EditSpec& spec) {
  // Rounding to d significant digits first lets a carry, such as 9999999.5 becoming 1.000000E+07,
  // decide the form.
  const std::string rounded = oracle_text(value, 'E', spec.digits - 1);
  const int power = std::atoi(rounded.c_str() + rounded.find('E') + 1);
  // Only powers from -1 to d-1 get the fixed form.
  if (power < -1 || power >= spec.digits) return expected_scientific(value, spec);
  // d - (power + 1) fraction digits keep d significant digits: with d = 7, 123.456f has power 2
  // and prints as "123.4560" with "%.4f".
  std::string fixed = oracle_text(value, 'f', spec.digits - (power + 1));
  // With no fraction digits "%.0f" prints no point, so the field's trailing point is added:
  // "9999999.".
  if (power + 1 == spec.digits) fixed += '.';
  // The trailing blanks match the exponent the scientific form would use: e+2 with an exponent
  // width, 4 without.
  const int blanks = spec.exponent_digits > 0 ? spec.exponent_digits + 2 : 4;
  return right_justified(fixed, spec.width - blanks, spec.width);
}

std::string expected_field(const RealValue& value, const EditSpec& spec) {
  return spec.kind == EditKind::Scientific ? expected_scientific(value, spec)
                                           : expected_general(value, spec);
}

// Test values of one format, from its bit patterns.
struct FormatBits {
  int total_bits;
  int fraction_bits;
  RealValue (*make)(unsigned __int128 bits);
};

RealValue make_single(unsigned __int128 bits) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
}
RealValue make_double(unsigned __int128 bits) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(bits));
}
RealValue make_quad(unsigned __int128 bits) {
  // The low 64 bits come first, then the high 64 bits.
  return Binary128{static_cast<std::uint64_t>(bits), static_cast<std::uint64_t>(bits >> 64)};
}

constexpr FormatBits kSingleBits{32, 23, make_single};
constexpr FormatBits kDoubleBits{64, 52, make_double};
constexpr FormatBits kQuadBits{128, 112, make_quad};

// Nearest value of the format to a decimal string, and its two neighbours.
void add_with_neighbours(const FormatBits& format, const char* decimal, std::vector<RealValue>& out) {
  unsigned __int128 bits = 0;
  // The decimal is parsed to the format's nearest value, and its bits are read back as an integer.
  if (format.total_bits == 32) bits = std::bit_cast<std::uint32_t>(std::strtof(decimal, nullptr));
  if (format.total_bits == 64) bits = std::bit_cast<std::uint64_t>(std::strtod(decimal, nullptr));
  if (format.total_bits == 128) {
    const Binary128 value = quad(decimal);
    bits = (static_cast<unsigned __int128>(value.hi) << 64) | value.lo;
  }
  // For a positive finite pattern, bits - 1 and bits + 1 are the adjacent representable values,
  // just below and above the nearest one.
  for (int step = -1; step <= 1; ++step) out.push_back(format.make(bits + step));
}

unsigned __int128 random_bits(std::mt19937_64& random, int count) {
  const unsigned __int128 wide = (static_cast<unsigned __int128>(random()) << 64) | random();
  // count == 128 is handled on its own, because shifting a 128-bit value by 128 is undefined.
  return count == 128 ? wide : wide & ((static_cast<unsigned __int128>(1) << count) - 1);
}

// The differential runs compare only finite non-zero values; zeros, infinities and NaNs are
// covered by the worked-example tables.
bool is_finite_non_zero(const RealValue& value) {
  return std::visit(
      [](const auto& x) {
        if constexpr (std::is_same_v<std::decay_t<decltype(x)>, Binary128>) {
          return !x.is_zero() && !x.is_nan() && !x.is_infinity();
        } else {
          return std::isfinite(x) && x != 0;
        }
      },
      value);
}

// About 10^5 values: random patterns over the whole range, subnormals,
// values near 1, decimal ties of the field's digit counts with their
// neighbours, and every power of two.
std::vector<RealValue> test_values(const FormatBits& format, const EditSpec& spec, unsigned seed,
                                   int scale_down = 1) {
  std::mt19937_64 random(seed);
  std::vector<RealValue> values;
  const int exponent_bits = format.total_bits - 1 - format.fraction_bits;
  // The pattern of 1.0, bias << fraction_bits. For double that is 1023 << 52.
  const unsigned __int128 one = static_cast<unsigned __int128>((1 << (exponent_bits - 1)) - 1)
                                << format.fraction_bits;
  // Uniform patterns over all the bits, including NaNs and infinities, which are filtered out
  // later.
  for (int i = 0; i < 40000 / scale_down; ++i) values.push_back(format.make(random_bits(random, format.total_bits)));
  // Patterns no wider than the fraction field have a zero exponent, so they are subnormals (or
  // zero) of every magnitude.
  for (int i = 0; i < 15000 / scale_down; ++i) {
    const int width = 1 + static_cast<int>(random() % static_cast<unsigned>(format.fraction_bits));
    values.push_back(format.make(random_bits(random, width)));
  }
  for (int i = 0; i < 15000 / scale_down; ++i) {
    const unsigned __int128 offset = random_bits(random, format.fraction_bits + 2);
    // Starting at one - 2^(f+1), which is 0.25, and adding fewer than 2^(f+2) covers every pattern
    // in [0.25, 4).
    values.push_back(format.make(one - (static_cast<unsigned __int128>(1) << (format.fraction_bits + 1)) + offset));
  }
  // Decimal ties at d and d+1 significant digits.
  std::uniform_int_distribution<int> power(format.total_bits == 128 ? -4960 : format.total_bits == 64 ? -320 : -44,
                                           format.total_bits == 128 ? 4925 : format.total_bits == 64 ? 300 : 30);
  for (int i = 0; i < 10000 / scale_down; ++i) {
    // Even i gives d digits and odd i d+1. The "5" appended below puts a tie at d digits, where
    // the general decision rounds, and at d+1, where the scientific form rounds.
    const int digits = spec.digits + static_cast<int>(i % 2);
    std::string decimal = std::to_string(1 + random() % 9);
    for (int k = 1; k < digits; ++k) decimal += static_cast<char>('0' + random() % 10);
    decimal += "5e" + std::to_string(power(random));
    add_with_neighbours(format, decimal.c_str(), values);
  }
  // Every finite biased exponent, from 0 up to one below the all-ones exponent of infinity and
  // NaN.
  const int largest_exponent = (1 << exponent_bits) - 2;
  for (int biased = 0; biased <= largest_exponent; ++biased) {
    const unsigned __int128 bits = static_cast<unsigned __int128>(biased) << format.fraction_bits;
    if (biased == 0) {
      // The zero exponent has no power of two of its own, so each single-bit subnormal 2^k is
      // added instead.
      for (int k = 0; k < format.fraction_bits; ++k) values.push_back(format.make(static_cast<unsigned __int128>(1) << k));
    } else {
      values.push_back(format.make(bits));
    }
  }
  return values;
}

void expect_matches_oracle(const FormatBits& format, const EditSpec& spec, unsigned seed,
                           int scale_down = 1) {
  // scale_down divides every sample count except the powers of two.
  const std::vector<RealValue> values = test_values(format, spec, seed, scale_down);
  int failures = 0;
  int checked = 0;
  for (const RealValue& value : values) {
    if (!is_finite_non_zero(value)) continue;
    ++checked;
    const std::string expected = expected_field(value, spec);
    const std::string actual = edit(value, spec);
    // All mismatches are counted, but only the first 10 are printed, each with the value as a hex
    // float.
    if (actual != expected && ++failures <= 10) {
      ADD_FAILURE() << "expected \"" << expected << "\"\n  actual \"" << actual << "\"\n  ("
                    << oracle_text(value, 'a', 40) << ")";
    }
  }
  EXPECT_EQ(failures, 0) << "of " << checked << " values";
}

// Each test has its own seed, so the tests draw different values.
TEST(EditRealOracle, SingleG15_7) { expect_matches_oracle(kSingleBits, kG15_7, 101); }
TEST(EditRealOracle, SingleG15_7E2) { expect_matches_oracle(kSingleBits, kG15_7E2, 102); }
TEST(EditRealOracle, DoubleE24_16) { expect_matches_oracle(kDoubleBits, kE24_16, 201); }
TEST(EditRealOracle, DoubleG24_16) { expect_matches_oracle(kDoubleBits, kG24_16, 202); }
TEST(EditRealOracle, DoubleG24_15E3) { expect_matches_oracle(kDoubleBits, kG24_15E3, 203); }
TEST(EditRealOracle, QuadE30_18) { expect_matches_oracle(kQuadBits, kE30_18, 301); }
TEST(EditRealOracle, QuadG30_18) { expect_matches_oracle(kQuadBits, kG30_18, 302); }
TEST(EditRealOracle, QuadG43_33E4) { expect_matches_oracle(kQuadBits, kG43_33E4, 303); }

// Every digit count the 64-bit path serves, in both forms of a general
// field: fixed forms known in advance, forms settled after rounding, and
// the scientific form; at 19 digits the general converter takes over.
TEST(EditRealOracle, GeneralFieldsOfEveryShortDigitCount) {
  for (int d = 1; d <= 19; ++d) {
    // scale_down 50 keeps the 19 double runs and 10 single runs to about 2% of the full sample
    // counts.
    expect_matches_oracle(kDoubleBits, general(40, d), 700 + d, 50);
    if (d <= 10) expect_matches_oracle(kSingleBits, general(30, d), 800 + d, 50);
  }
}

TEST(EditRealOracle, OtherDigitCounts) {
  // Digit counts 1, 5, ..., 41 in fields 60 wide, with samples cut to 1%.
  for (int d = 1; d <= 41; d += 4) {
    expect_matches_oracle(kDoubleBits, scientific(60, d), 400 + d, 100);
    expect_matches_oracle(kQuadBits, scientific(60, d), 500 + d, 100);
    expect_matches_oracle(kSingleBits, general(60, d), 600 + d, 100);
  }
}

}  // namespace
}  // namespace fpsum::textio
