// SPDX-License-Identifier: MIT
// Free-form number input: the scanner's grammar, its errors and the value
// each typed line gives in each format, read from lines held in memory.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "console/memory_line_source.hpp"
#include "fpkernel/binary128.hpp"
#include "textio/number_input.hpp"
#include "textio/number_token.hpp"
#include "textio/scan_real.hpp"

namespace fpsum::textio {
namespace {

// kUnchanged means the scan reports Unchanged and the item keeps its starting 42; kValue means it
// reports Value with the row's bits; any positive number is the failure message expected.
constexpr int kUnchanged = -1;  // expected "error" column: the item keeps its content
constexpr int kValue = 0;       // expected "error" column: a value is stored

// The item starts as 42 so that an unchanged item is visible.
struct Bits {
  std::uint32_t single;
  std::uint64_t dual;
  Binary128 quad;
};

// message is filled only for a failed scan, while os_error is copied from the failure record
// whatever the status.
struct Outcome {
  ScanStatus status = ScanStatus::Failed;
  int message = 0;
  int os_error = 0;
};

template <class T>
Outcome scan(console::LineSource& source, T& item) {
  ScanFailure failure;
  const ScanStatus status = scan_real(source, item, failure);
  // The failure record matters only on failure, so its message is taken only when the status is
  // Failed.
  return {status, status == ScanStatus::Failed ? failure.message : 0, failure.os_error};
}

struct Result {
  Outcome outcome;
  Bits bits;
  std::size_t lines_read;
};

// Moves the lines into an in-memory source, starts every item at 42 so an unchanged one shows, and
// scans once in the format named by s, d or q. Any other letter leaves the default Failed outcome
// with message 0, and lines_read reports how many lines the scan consumed.
Result read_as(std::vector<std::string> lines, char format) {
  console::MemoryLineSource source(std::move(lines));
  float single = 42.0f;
  double dual = 42.0;
  Binary128 quad = Binary128::from_words(0x40045000, 0, 0, 0);  // 42
  Outcome outcome;
  if (format == 's') outcome = scan(source, single);
  if (format == 'd') outcome = scan(source, dual);
  if (format == 'q') outcome = scan(source, quad);
  // All three patterns are returned; the caller checks only the one for the format scanned.
  return {outcome, {std::bit_cast<std::uint32_t>(single), std::bit_cast<std::uint64_t>(dual), quad},
          source.lines_read()};
}

// One typed input (lines), the formats it applies to, and the outcome:
// an error number, kUnchanged, or kValue with the expected bits.
struct Case {
  std::vector<std::string> lines;
  // The letters s, d and q, naming the formats the row applies to.
  const char* formats;
  int error;
  // Bits are compared only for the formats listed, so the fields of other formats may stay 0.
  std::uint32_t single = 0;
  std::uint64_t dual = 0;
  Binary128 quad{};
};

// The bit patterns that rows reading 1.5 expect in single, double and quad.
constexpr std::uint32_t kF15 = 0x3FC00000;
constexpr std::uint64_t kD15 = 0x3FF8000000000000;
constexpr Binary128 kQ15 = Binary128::from_words(0x3FFF8000, 0, 0, 0);

// Rows follow the behaviours users meet; bits are the IEEE patterns.
const std::vector<Case>& cases() {
  // Built once on first call. Rows show that blank and empty lines are skipped before the value
  // and text after a separator is ignored. An exponent may drop its letter, as in 15-1 (15 times
  // ten to the minus 1), and D and Q also mark exponents. r*value repeats a value, a null value or
  // slash leaves the item unchanged, a parenthesised pair gives its first part, and running out of
  // lines is message 24.
  static const std::vector<Case> table = {
      // Plain values, blanks, empty lines, carriage returns, rest of line.
      {{"1.5"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"   1.5   "}, "sdq", kValue, kF15, kD15, kQ15},
      {{"\t1.5\t"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"", "", "1.5"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"   ", "\t", "  1.5"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"1.5\r\r"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"\r1.5"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"1.5 2.5"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"1.5,abc"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"1.5/"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"1.5 abc"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"1.5)"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"+1.5"}, "sdq", kValue, kF15, kD15, kQ15},
      {{".15e1"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"15-1"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"0.015D2"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"150q-002"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"1e"}, "s", kValue, 0x3F800000},
      {{"1e"}, "d", kValue, 0, 0x3FF0000000000000},
      {{"1E+"}, "sdq", 59},
      // Integer limits and ties.
      {{"16777217"}, "s", kValue, 0x4B800000},
      {{"16777217"}, "d", kValue, 0, 0x4170000010000000},
      {{"0.1"}, "s", kValue, 0x3DCCCCCD},
      {{"1.000000059604644775390626"}, "s", kValue, 0x3F800000},  // binary64 steps, not 0x3F800001
      {{"0.1"}, "d", kValue, 0, 0x3FB999999999999A},
      {{"0.1"}, "q", kValue, 0, 0, Binary128::from_words(0x3FFB9999, 0x99999999, 0x99999999, 0x9999999A)},
      {{"1.5-3"}, "d", kValue, 0, 0x3F589374BC6A7EFA},
      {{"1.5-3"}, "s", kValue, 0x3AC49BA6},
      // Range: largest, overflow, subnormal, zero.
      {{"3.4028235e38"}, "s", kValue, 0x7F7FFFFF},
      {{"3.4028236e38"}, "s", 64},
      {{"1e39"}, "s", 64},
      {{"-1e39"}, "s", 64},
      {{"1e39"}, "d", kValue, 0, 0x48078287F49C4A1D},
      {{"1.7976931348623157e308"}, "d", kValue, 0, 0x7FEFFFFFFFFFFFFF},
      {{"1.7976931348623159e308"}, "d", 64},
      {{"1e400"}, "d", 64},
      {{"1e400"}, "q", kValue, 0, 0, Binary128::from_words(0x452FB4EC, 0x7F91973F, 0xF3CB1CCF, 0x26FBC178)},
      {{"1e5000"}, "q", 64},
      {{"1e99999999999999999999"}, "sdq", 64},
      {{"1e-45"}, "s", kValue, 0x00000001},
      {{"7e-46"}, "s", kValue, 0x00000000},
      {{"-1e-50"}, "s", kValue, 0x80000000},
      {{"4.9e-324"}, "d", kValue, 0, 0x0000000000000001},
      {{"2e-324"}, "d", kValue, 0, 0},
      {{"-1e-400"}, "d", kValue, 0, 0x8000000000000000},
      {{"6.5e-4966"}, "q", kValue, 0, 0, Binary128::from_words(0, 0, 0, 1)},
      {{"1e-99999999999999999999"}, "d", kValue, 0, 0},
      {{"-0"}, "s", kValue, 0x80000000},
      {{"-0"}, "d", kValue, 0, 0x8000000000000000},
      {{"-0.000e5"}, "q", kValue, 0, 0, b128::kNegativeZero},
      {{"0e999999"}, "d", kValue, 0, 0},
      // Significant digits: place value of dropped digits counts.
      {{"123" + std::string(40, '0')}, "d", kValue, 0, 0x48AC3D4A4E51BB06},
      {{"0.000" + std::string(60, '0') + "15e64"}, "d", kValue, 0, kD15},
      // Words.
      {{"inf"}, "s", kValue, 0x7F800000},
      {{"INF"}, "d", kValue, 0, 0x7FF0000000000000},
      {{"-Infinity"}, "q", kValue, 0, 0, b128::kNegativeInfinity},
      {{"+iNfInItY"}, "s", kValue, 0x7F800000},
      {{"nan"}, "s", kValue, 0xFFC00000},
      {{"-NaN"}, "d", kValue, 0, 0xFFF8000000000000},
      {{"NaN(q1)"}, "q", kValue, 0, 0, b128::kDefaultNaN},
      {{"nan(Tag_9) rest"}, "d", kValue, 0, 0xFFF8000000000000},
      {{"nan()"}, "s", kValue, 0xFFC00000},
      {{"+nan"}, "s", kValue, 0x7FC00000},
      {{"+nan"}, "d", kValue, 0, 0x7FF8000000000000},
      {{"+NaN(x)"}, "q", kValue, 0, 0, Binary128::from_words(0x7FFF8000, 0, 0, 0)},
      {{"infin"}, "sdq", 64},
      {{"IN"}, "sdq", 64},
      {{"NANX"}, "sdq", 64},
      {{"nan(q1"}, "sdq", 64},
      {{"nan(q 1)"}, "sdq", 64},
      {{"nan(q-1)"}, "sdq", 64},
      {{"inf*2"}, "sdq", 64},
      // Syntax errors (59).
      {{"1.5x"}, "sdq", 59},
      {{"1;2"}, "sdq", 59},
      {{"abc"}, "sdq", 59},
      {{"e5"}, "sdq", 59},
      {{"--1"}, "sdq", 59},
      {{"+"}, "sdq", 59},
      {{"."}, "sdq", 59},
      {{"-."}, "sdq", 59},
      {{"1-"}, "sdq", 59},
      {{"1.2.3"}, "sdq", 59},
      {{"1e5e3"}, "sdq", 59},
      {{"1+e5"}, "sdq", 59},
      {{"1e+-5"}, "sdq", 59},
      {{"1.5\r2"}, "sdq", 59},
      {{")"}, "sdq", 59},
      {{"1e5+3x"}, "sdq", 59},
      // Conversion errors (64).
      {{"1e5+3"}, "sdq", 64},
      {{"1-5-3"}, "sdq", 64},
      {{"1+5e3"}, "sdq", 64},
      {{"1e5.3"}, "sdq", 64},
      {{"T"}, "sdq", 64},
      {{"f"}, "sdq", 64},
      {{".true."}, "sdq", 64},
      {{".F"}, "sdq", 64},
      {{"'1.5'"}, "sdq", 64},
      {{"\"it\"\"s\""}, "sdq", 64},
      {{"'spans", "two lines'"}, "sdq", 64},
      {{"'" + std::string(2048, 'x') + "'"}, "sdq", 64},
      {{"'" + std::string(2049, 'x') + "'"}, "sdq", 59},
      {{"'" + std::string(2047, 'x') + "'''"}, "sdq", 64},
      {{"'" + std::string(2048, 'x') + "'''"}, "sdq", 59},
      // Null values, slash, repeat counts.
      {{","}, "sdq", kUnchanged},
      {{"  , 7"}, "sdq", kUnchanged},
      {{"", ",7"}, "sdq", kUnchanged},
      {{"/"}, "sdq", kUnchanged},
      {{"3*"}, "sdq", kUnchanged},
      {{"3* 2.5"}, "sdq", kUnchanged},
      {{"3*,2.5"}, "sdq", kUnchanged},
      {{"3*/"}, "sdq", kUnchanged},
      {{"3*1.5"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"2147483647*1.5"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"3*(1.5, 2)"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"3 *1.5"}, "d", kValue, 0, 0x4008000000000000},
      {{"3*T"}, "sdq", 64},
      {{"3*'a'"}, "sdq", 64},
      {{"3*)"}, "sdq", 59},
      {{"3*4*5"}, "sdq", 59},
      {{"3*x"}, "sdq", 59},
      {{"2147483648*1.5"}, "sdq", 64},
      {{"1.5*2"}, "sdq", 64},
      {{"1e2*2"}, "sdq", 64},
      {{"+3*2"}, "sdq", 64},
      {{"0*5"}, "sdq", 64},
      {{"-2*5"}, "sdq", 64},
      {{"*5"}, "sdq", 59},
      {{"--3*5"}, "sdq", 59},
      // Pair form.
      {{"(1.5, 2)"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"( 1.5 ,-2.5e3 ) x"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"(", "1.5", ",", "2", ")"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"(1.5,inf)"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"(1.5,-Na)"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"(1.5,.5)"}, "sdq", kValue, kF15, kD15, kQ15},
      {{"(-inf,0)"}, "d", kValue, 0, 0xFFF0000000000000},
      {{"(1.5)"}, "sdq", 59},
      {{"(1.5, 2e-3)"}, "sdq", 59},
      {{"(1.5, 2"}, "sdq", 24},
      {{"(1.5, 2 3)"}, "sdq", 59},
      {{"(1.5, infx)"}, "sdq", 59},
      {{"(1.5, 2x)"}, "sdq", 59},
      {{"(, 2)"}, "sdq", 59},
      {{"(1.5x, 2)"}, "sdq", 59},
      {{"(1e5+3, 2)"}, "sdq", 64},
      {{"(1e400, 2)"}, "d", 64},
      {{"(3*1.5, 2)"}, "sdq", 59},
      // End of input.
      {{}, "sdq", 24},
      {{"", "  "}, "sdq", 24},
      {{"'open"}, "sdq", 24},
  };
  return table;
}

// Trace label for a row: each line in brackets, cut to 40 characters so rows with 2049-character
// lines stay readable.
std::string describe(const Case& c) {
  std::string text;
  for (const std::string& line : c.lines) text += "[" + line.substr(0, 40) + "]";
  return text;
}

// Runs every row in each of its formats; SCOPED_TRACE names the row and the format on any failure.
TEST(NumberInputTable, EveryRowInEveryFormat) {
  for (const Case& c : cases()) {
    for (const char* f = c.formats; *f != '\0'; ++f) {
      SCOPED_TRACE(describe(c) + " format " + *f);
      const Result r = read_as(c.lines, *f);
      // A positive error means the scan must fail with that message number, and the item's bits
      // are not checked.
      if (c.error > 0) {
        EXPECT_EQ(r.outcome.status, ScanStatus::Failed);
        EXPECT_EQ(r.outcome.message, c.error);
        continue;
      }
      EXPECT_EQ(r.outcome.status, c.error == kUnchanged ? ScanStatus::Unchanged : ScanStatus::Value);
      // Unchanged items must still hold the patterns read_as started them with, 42 in each format;
      // other rows supply their own bits.
      const Bits expected = c.error == kUnchanged
                                ? Bits{0x42280000, 0x4045000000000000, Binary128::from_words(0x40045000, 0, 0, 0)}
                                : Bits{c.single, c.dual, c.quad};
      if (*f == 's') {
        EXPECT_EQ(r.bits.single, expected.single);
      } else if (*f == 'd') {
        EXPECT_EQ(r.bits.dual, expected.dual);
      } else {
        // Binary128 is compared by its hi and lo halves.
        EXPECT_EQ(r.bits.quad.hi, expected.quad.hi);
        EXPECT_EQ(r.bits.quad.lo, expected.quad.lo);
      }
    }
  }
}

// Each scan uses up the rest of its line, so abc and 7 are dropped. The third scan skips the empty
// line and finds 3*, a null value, so it returns Unchanged after 4 lines, and the fourth scan
// reads 4.
TEST(NumberInput, EachStatementStartsOnAFreshLine) {
  console::MemoryLineSource source({"1.5 abc", "2.5 7", "", "3*", "4"});
  double value = 0;
  ASSERT_EQ(scan(source, value).status, ScanStatus::Value);
  EXPECT_EQ(value, 1.5);
  ASSERT_EQ(scan(source, value).status, ScanStatus::Value);
  EXPECT_EQ(value, 2.5);
  ASSERT_EQ(scan(source, value).status, ScanStatus::Unchanged);  // skips "", then 3*
  EXPECT_EQ(source.lines_read(), 4u);
  ASSERT_EQ(scan(source, value).status, ScanStatus::Value);
  EXPECT_EQ(value, 4.0);
}

// A read error with system error 5 becomes message 39 and keeps 5 as os_error; running out of
// memory becomes message 98.
TEST(NumberInput, LineFailuresKeepTheirNumberAndSystemError) {
  console::MemoryLineSource failing({""});
  failing.fail_at_end(console::LineStatus::ReadError, 5);
  double value = 0;
  const Outcome read_error = scan(failing, value);
  EXPECT_EQ(read_error.message, 39);
  EXPECT_EQ(read_error.os_error, 5);

  console::MemoryLineSource no_memory({});
  no_memory.fail_at_end(console::LineStatus::NoMemory, 0);
  EXPECT_EQ(scan(no_memory, value).message, 98);
}

// Draws a length from 0 to max_length, then picks each character uniformly from alphabet, so a
// character repeated in the alphabet is more likely.
std::string random_text(std::mt19937_64& rng, std::string_view alphabet, std::size_t max_length) {
  std::string text(rng() % (max_length + 1), ' ');
  for (char& c : text) c = alphabet[rng() % alphabet.size()];
  return text;
}

// Where the one-pass reading of the usual spelling accepts a token, the full
// grammar accepts it too and finds the same number.
TEST(NumberToken, UsualSpellingAgreesWithTheFullGrammar) {
  // A fixed seed, so every run draws the same tokens.
  std::mt19937_64 rng(51);
  int accepted = 0;
  for (int i = 0; i < 200000; ++i) {
    // The third kind is long enough to pass 19 significant digits and the
    // kept 27 or 54.
    const std::string token = i % 3 == 0   ? random_text(rng, "0123456789.eE+-", 12)
                              : i % 3 == 1 ? random_text(rng, "000123456789.dDqQ+-xX", 12)
                                           : random_text(rng, "00000123456789012345678901234567890123456789.", 72);
    DecimalNumber plain, grammar;
    // Odd iterations use the single/double kept-digit count, even ones the quad count.
    const int kept = i % 2 ? decimal::kKeptDigitsSingleDouble : decimal::kKeptDigitsQuad;
    const std::size_t length = parse_plain_number(token, kept, plain);
    // Only non-empty tokens that the one-pass reader consumes whole are compared.
    if (length != token.size() || length == 0) continue;
    ++accepted;
    // The full grammar must accept every such token and agree on digit count, head, exponent, sign
    // and the truncated flag.
    ASSERT_EQ(parse_number_by_grammar(token, kept, grammar), TokenStatus::Ok) << token;
    ASSERT_EQ(plain.digit_count, grammar.digit_count) << token;
    ASSERT_EQ(plain.head, grammar.head) << token;
    // The digit strings are compared only when the count passes kHeadDigits.
    if (plain.digit_count > DecimalNumber::kHeadDigits) {
      ASSERT_EQ(std::string_view(plain.digits.data(), static_cast<std::size_t>(plain.digit_count)),
                std::string_view(grammar.digits.data(), static_cast<std::size_t>(grammar.digit_count)));
    }
    ASSERT_EQ(plain.exponent, grammar.exponent) << token;
    ASSERT_EQ(plain.negative, grammar.negative) << token;
    ASSERT_EQ(plain.truncated, grammar.truncated) << token;
  }
  // Requiring more than 10000 accepted tokens keeps the comparison from passing on almost no
  // input.
  EXPECT_GT(accepted, 10000);
}

// Two numbers of at most 19 digits (head alone) are the same.
::testing::AssertionResult same_short_number(const DecimalNumber& a, const DecimalNumber& b) {
  // Compares only the head fields, which is enough when every digit fits in the head; the failure
  // text prints both numbers as head e exponent with their digit counts.
  if (a.digit_count == b.digit_count && a.head == b.head && a.exponent == b.exponent && a.negative == b.negative &&
      a.truncated == b.truncated) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << a.head << "e" << a.exponent << " (" << a.digit_count << " digits) vs "
                                       << b.head << "e" << b.exponent << " (" << b.digit_count << " digits)";
}

// Where the usual-line shortcut takes a line, the general scanner reads the
// same number from it.
TEST(NumberInput, UsualLineShortcutAgreesWithTheScanner) {
  std::mt19937_64 rng(53);
  int taken = 0;
  for (int i = 0; i < 100000; ++i) {
    // Odd iterations draw from separators, quotes, stars and letters as well as digits; even ones
    // draw only from digits, dots and blanks.
    const std::string line = random_text(rng, i % 2 ? " \t\r0000123456789.eE+-dD,/()*'iInNtT" : " 0123456789.", 24);
    DecimalNumber shortcut;
    // Only lines the shortcut takes are checked against the scanner.
    if (!scan_usual_number(line, decimal::kKeptDigitsQuad, shortcut)) continue;
    ++taken;
    console::MemoryLineSource source({line});
    TokenValue value;
    ScanFailure failure;
    // Reads the line with every carriage return dropped and passes it to the general item scanner
    // with the same kept-digit count.
    ASSERT_EQ(scan_free_form_item(source, source.read_line(console::CarriageReturns::DropAll), decimal::kKeptDigitsQuad, value, failure),
              ScanStatus::Value)
        << line;
    ASSERT_EQ(value.kind, TokenKind::Number) << line;
    // The scanner must return a number token matching the shortcut's head, exponent, sign, digit
    // count and truncation.
    ASSERT_TRUE(same_short_number(shortcut, value.number)) << line;
  }
  EXPECT_GT(taken, 5000);
}

// The one-pass binary64 reading of the usual line against the way it
// stands in for: the usual-line shortcut, then the general converter.
TEST(NumberInput, UsualBinary64LineAgreesWithParseThenConvert) {
  std::mt19937_64 rng(54);
  int converted = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string line = random_text(rng, i % 4 ? " 0123456789.eE-+" : " \t0000123456789.dDqQ+-,/", 28);
    if (i % 2 == 0) {  // long significands and exponents over the whole range
      // Half the lines become one digit, a dot, up to 20 digits and an exponent from -360 to 339,
      // the range rng() % 700 - 360 spans.
      line = std::to_string(rng() % 10) + "." + std::to_string(rng()) + "e" + std::to_string(static_cast<int>(rng() % 700) - 360);
    }
    double value = 0;
    if (!read_usual_binary64(line, value)) continue;  // the general way reads it
    ++converted;
    DecimalNumber expected;
    ASSERT_TRUE(scan_usual_number(line, decimal::kKeptDigitsSingleDouble, expected)) << line;
    double expected_value = 0;
    ASSERT_TRUE(decimal::general_decimal_to_binary64(expected, expected_value)) << line;
    // Bits are compared, so the sign of zero and the last bit both count.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected_value)) << line;
  }
  EXPECT_GT(converted, 20000);
}

// Arbitrary lines end in a value, an unchanged item or one of the scanner's
// errors (end of input included) without crashing or hanging.
TEST(NumberInput, ArbitraryLinesGiveAnOutcome) {
  std::mt19937_64 rng(52);
  for (int i = 0; i < 100000; ++i) {
    std::vector<std::string> lines;
    // Each trial gives 1 to 3 lines, since n runs from rng() % 3 down to 0.
    for (int n = static_cast<int>(rng() % 3); n >= 0; --n) {
      lines.push_back(random_text(rng, " \t\r,/()*'\"+-.0123456789eEdDqQtTfFiInNaAyx_", 16));
    }
    const char format = "sdq"[i % 3];
    const Result r = read_as(lines, format);
    if (r.outcome.status == ScanStatus::Failed) {
      const int m = r.outcome.message;
      // A failure may only be end of input (24), a syntax error (59) or a conversion error (64).
      ASSERT_TRUE(m == 24 || m == 59 || m == 64) << m;
    }
  }
}

TEST(NumberInputDeathTest, FailureIsReportedForTheConsoleInput) {
  console::MemoryLineSource source({"1.5x"});
  double value = 0;
  // On failure read_real ends the process with the message number as its exit code and prints text
  // naming the console unit, so the check runs as a death test.
  EXPECT_EXIT(read_real(source, value), testing::ExitedWithCode(59),
              "list-directed I/O syntax error, unit -4, file CONIN\\$");
}

TEST(NumberInput, ReadRealStoresTheValue) {
  // -2.5e-1 is read as -0.25; the / on the next line leaves the item unchanged, so both calls must
  // leave the same bits.
  console::MemoryLineSource source({"  -2.5e-1", "/"});
  Binary128 quad = b128::kOne;
  read_real(source, quad);
  EXPECT_TRUE(same_bits(quad, Binary128::from_words(0xBFFD0000, 0, 0, 0)));
  read_real(source, quad);
  EXPECT_TRUE(same_bits(quad, Binary128::from_words(0xBFFD0000, 0, 0, 0)));
}

}  // namespace
}  // namespace fpsum::textio
