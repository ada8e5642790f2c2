// SPDX-License-Identifier: MIT
// Batches: the line syntax, the rows for a class sheet, bad lines reported
// with their place and skipped, CSV and JSON.
#include <quadmath.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "explain/batch.hpp"
#include "explain/model/format.hpp"
#include "fpkernel/fp_mode.hpp"

namespace fpsum::explain {
namespace {

// The table checks how split_batch_line handles each kind of line. Leading spaces, tabs and a CRLF
// ending are accepted, and the letter's case does not matter. '8' gives Double, and the unknown
// letter 'x' gives Single. A missing A becomes "0", and '#' starts a comment. A parenthesised pair
// stays one token with its inner spaces. A whole word such as "single", a lone letter, or a fourth
// token makes the line Malformed.
TEST(BatchLine, SplitsLettersNumbersAndComments) {
  struct Case {
    const char* line;
    LineKind kind;
    Format format;
    const char* x;
    const char* a;
  };
  const Case cases[] = {
      {"s 1e8 4\n", LineKind::Experiment, Format::Single, "1e8", "4"},
      {"  D\t1e16  1 \r\n", LineKind::Experiment, Format::Double, "1e16", "1"},
      {"8 0.1", LineKind::Experiment, Format::Double, "0.1", "0"},  // A absent: ulp(x)
      {"q 1e34 0 # the quad case", LineKind::Experiment, Format::Quad, "1e34", "0"},
      {"x 1 2", LineKind::Experiment, Format::Single, "1", "2"},  // the dialogue's default: single
      {"", LineKind::Empty, Format::Single, "", ""},
      {"   \n", LineKind::Empty, Format::Single, "", ""},
      {"# s 1 2", LineKind::Empty, Format::Single, "", ""},
      {"s 1e8 # a omitted", LineKind::Experiment, Format::Single, "1e8", "0"},
      {"d (1.5, 2) ( 4 , 0 )", LineKind::Experiment, Format::Double, "(1.5, 2)", "( 4 , 0 )"},
      {"single 1 2", LineKind::Malformed, Format::Single, "", ""},
      {"s", LineKind::Malformed, Format::Single, "", ""},
      {"s 1 2 3", LineKind::Malformed, Format::Single, "", ""},
  };
  for (const Case& c : cases) {
    const BatchLine line = split_batch_line(c.line);
    // Kinds are compared as ints, so a failure prints a number.
    EXPECT_EQ(static_cast<int>(line.kind), static_cast<int>(c.kind)) << c.line;
    // Empty and Malformed lines carry no fields, so their format, x and a entries in the table are
    // not checked.
    if (line.kind != LineKind::Experiment) continue;
    EXPECT_EQ(line.format, c.format) << c.line;
    EXPECT_EQ(line.x, c.x);
    EXPECT_EQ(line.a, c.a);
  }
}

// Holds what run_batch returned, together with everything it wrote to its output and error
// streams.
struct BatchRun {
  BatchOutcome outcome;
  std::string out, err;
};

// Rewinds first because the stream was just written, then reads byte by byte to EOF. It closes the
// file, so the caller must not use the FILE* afterwards.
std::string contents(std::FILE* file) {
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(file);
  return text;
}

// Feeds input through a temporary file and runs the batch under the "sheet.txt" name that prefixes
// every complaint. Both result streams are read back and closed.
BatchRun run(const std::string& input, const BatchOptions& options) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);
  // Resets the floating-point mode first, then turns on flush-to-zero only when asked, so
  // run_batch sees the caller's mode.
  fpmode::set_startup_mode();
  if (options.flushing) fpmode::enable_flush_and_denormals_are_zero();
  BatchRun result;
  result.outcome = run_batch(in, "sheet.txt", out, err, options);
  // Puts the startup mode back, so later comparisons and tests never run flushed.
  fpmode::set_startup_mode();
  std::fclose(in);
  result.out = contents(out);
  result.err = contents(err);
  return result;
}

TEST(Batch, ClassSheetGivesOneRowPerExperimentAndReportsBadLines) {
  const BatchRun result = run("# sheet\ns 1e8 4\nS 1e8 0\n\nd 1e16 1\nbad line here\nq 1e34 0\nd 1e400 1\ns abc\n",
                              BatchOptions{});
  EXPECT_TRUE(result.outcome.bad_lines);
  EXPECT_EQ(result.out,
            "precision,x,a,a_is_ulp,ulp,sum,sum_1,x_plus_a,verdict,"
            "x_typed,a_typed,x_value,a_value,ulp_value,sum_value,sum_1_value,x_plus_a_value,"
            "repeat_count,repeat_sum,repeat_sum_value,repeat_exact,repeat_error_ulps,repeat_error_relative,"
            "repeat_stall_step,repeat_compensated_value,repeat_compensated_error_ulps,"
            "repeat_compensated_error_relative\n"
            "single,1.0000000E+08,4.000000,false,8.000000,0.000000,4.000000,1.0000000E+08,tie-absorbed,"
            "1e8,4,100000000,4,8,0,4,100000000,,,,,,,,,,\n"
            "single,1.0000000E+08,8.000000,true,8.000000,8.000000,8.000000,1.0000001E+08,exact,"
            "1e8,0,100000000,8,8,8,8,100000008,,,,,,,,,,\n"
            "double,1.0000000000000000E+16,1.000000000000000,false,2.00000000000000,0.000000000000000,"
            "1.000000000000000,1.000000000000000E+016,tie-absorbed,1e16,1,10000000000000000,1,2,0,1,10000000000000000"
            ",,,,,,,,,,\n"
            "quad,1.000000000000000000E+34,1.00000000000000000,true,1.00000000000000000000000000000000,"
            "1.00000000000000000,1.00000000000000000,1.000000000000000000000000000000000E+0034,exact,1e34,0,"
            "1.00000000000000000000000000000000000e+34,1.00000000000000000000000000000000000e+0,"
            "1.00000000000000000000000000000000000e+0,1.00000000000000000000000000000000000e+0,"
            "1.00000000000000000000000000000000000e+0,1.00000000000000000000000000000000010e+34,,,,,,,,,,\n");
  // Complaints come in input order, each as name:line: followed by the token that failed.
  EXPECT_EQ(result.err,
            "sheet.txt:6: expected a precision letter (S, D, 8, Q, H or B), got 'bad'\n"
            "sheet.txt:8: x '1e400': cannot be converted (out of range, or not a number)\n"
            "sheet.txt:9: x 'abc': not a number (syntax error)\n");
}

// With JSON on, each row is one object per line, and exact adds the *_exact fields. Row 1: a = 0
// becomes ulp(0.1) = 2^-56, and the sum is exact, so the rounded and unrounded exact sums agree.
// Row 2: a = 0x1p-24 is half of ulp(1) = 2^-23. The tie rounds 1 + 2^-24 back to 1, so sum is 0
// and sum_1 keeps a.
TEST(Batch, JsonLinesWithExactValues) {
  const BatchRun result = run("d 0.1 0\ns 1 0x1p-24\n", BatchOptions{.flushing = true, .row = {.exact = true, .json = true}, .jobs = 1});
  EXPECT_TRUE(result.outcome.ok());
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "{\"precision\":\"double\",\"x\":\"1.0000000000000001E-01\",\"a\":\"1.3877787807814457E-17\","
            "\"a_is_ulp\":true,\"ulp\":\"1.387778780781446E-017\",\"sum\":\"1.3877787807814457E-17\","
            "\"sum_1\":\"1.3877787807814457E-17\",\"x_plus_a\":\"0.100000000000000\",\"verdict\":\"exact\","
            "\"x_typed\":\"0.1\",\"a_typed\":\"0\",\"x_value\":\"0.1\",\"a_value\":\"1.3877787807814457e-17\","
            "\"ulp_value\":\"1.3877787807814457e-17\",\"sum_value\":\"1.3877787807814457e-17\","
            "\"sum_1_value\":\"1.3877787807814457e-17\",\"x_plus_a_value\":\"0.10000000000000002\","
            "\"x_exact\":\"0.1000000000000000055511151231257827021181583404541015625\","
            "\"a_exact\":\"0.00000000000000001387778780781445675529539585113525390625\","
            "\"ulp_exact\":\"0.00000000000000001387778780781445675529539585113525390625\","
            "\"sum_exact\":\"0.00000000000000001387778780781445675529539585113525390625\","
            "\"sum_1_exact\":\"0.00000000000000001387778780781445675529539585113525390625\","
            "\"x_plus_a_rounded_exact\":\"0.10000000000000001942890293094023945741355419158935546875\","
            "\"x_plus_a_unrounded_exact\":\"0.10000000000000001942890293094023945741355419158935546875\"}\n"
            "{\"precision\":\"single\",\"x\":\"1.000000\",\"a\":\"5.9604645E-08\",\"a_is_ulp\":false,"
            "\"ulp\":\"1.1920929E-07\",\"sum\":\"0.000000\",\"sum_1\":\"5.9604645E-08\",\"x_plus_a\":\"1.000000\","
            "\"verdict\":\"tie-absorbed\",\"x_typed\":\"1\",\"a_typed\":\"0x1p-24\",\"x_value\":\"1\","
            "\"a_value\":\"5.9604645e-08\",\"ulp_value\":\"1.1920929e-07\",\"sum_value\":\"0\","
            "\"sum_1_value\":\"5.9604645e-08\",\"x_plus_a_value\":\"1\",\"x_exact\":\"1\","
            "\"a_exact\":\"0.000000059604644775390625\",\"ulp_exact\":\"0.00000011920928955078125\","
            "\"sum_exact\":\"0\",\"sum_1_exact\":\"0.000000059604644775390625\",\"x_plus_a_rounded_exact\":\"1\","
            "\"x_plus_a_unrounded_exact\":\"1.000000059604644775390625\"}\n");
}

// What was typed travels whole and safe: a pair keeps its comma inside a
// quoted CSV cell, a long exact value is shortened unless all digits are
// asked for, and every value column reads back with strtod.
TEST(Batch, TypedTextPairsAndLongExactCells) {
  // The typed pair holds a comma, so its x_typed cell is quoted. The cell that follows is a_typed
  // "0", then x_value 1.5, the part that was read. The quad line's exact expansions are long
  // enough to be cut with a "[N digits]..." marker.
  const BatchRun csv = run("d (1.5, 2) 0\nq 1e-4940 1e4000\n",
                           BatchOptions{.flushing = true, .row = {.exact = true}, .jobs = 1});
  EXPECT_TRUE(csv.outcome.ok()) << csv.err;
  EXPECT_NE(csv.out.find(",\"(1.5, 2)\",0,1.5,"), std::string::npos) << csv.out;
  EXPECT_NE(csv.out.find(" digits]..."), std::string::npos);
  // With all_digits the marker disappears, and the row grows past 10000 bytes.
  const BatchRun whole = run("q 1e-4940 1e4000\n",
                             BatchOptions{.flushing = true, .row = {.exact = true, .all_digits = true}, .jobs = 1});
  EXPECT_EQ(whole.out.find(" digits]..."), std::string::npos);
  EXPECT_GT(whole.out.size(), 10000u);
}

// Integers of a few significant digits are written with their own digits,
// not padded with zeros after a shortest significand, whatever their
// binary exponent.
TEST(Batch, IntegerValuesKeepTheirDigits) {
  // Each fragment spans x_typed, a_typed, x_value and a_value. For example, 1e16 must read
  // 10000000000000000, and 100000008 keeps its last 8.
  const BatchRun result = run("d 1000000 0\nd 1e16 2\ns 100000008 8\ns 1e8 4\nh 2048 1\n", BatchOptions{.flushing = true, .row = {}, .jobs = 1});
  ASSERT_TRUE(result.outcome.ok()) << result.err;
  for (const char* cells : {",1000000,0,1000000,", ",1e16,2,10000000000000000,2,", ",100000008,8,100000008,8,",
                            ",1e8,4,100000000,4,", ",2048,1,2048,1,"}) {
    EXPECT_NE(result.out.find(cells), std::string::npos) << cells << "\n" << result.out;
  }
}

// The value columns read back, with the C library's readers, to the very
// value of the format: random bit patterns of all three formats.
TEST(Batch, ValueColumnsReadBackToTheSameValue) {
  // A fixed seed keeps the 3000 patterns the same on every run. The letters cycle s, d, q.
  std::mt19937_64 random(77);
  std::string sheet;
  std::vector<std::pair<char, u128>> patterns;
  for (int i = 0; i < 3000; ++i) {
    const char letter = "sdq"[i % 3];
    const int width = letter == 's' ? 32 : letter == 'd' ? 64 : 128;
    u128 bits = (u128{random()} << 64) | random();
    // Single and double keep only their low 32 or 64 bits.
    if (width < 128) bits &= (u128{1} << width) - 1;
    const Format format = letter == 's' ? Format::Single : letter == 'd' ? Format::Double : Format::Quad;
    // Non-finite patterns are dropped before they reach both patterns and the sheet, so row i
    // still matches pattern i.
    if (!is_finite(Value{format, bits})) continue;
    patterns.emplace_back(letter, bits);
    const decimal::BinaryParts parts = parts_of(Value{format, bits});
    // A sign, "0x", at most 32 hex digits, 'p' and a decimal exponent fit well inside 96 bytes.
    char text[96];
    // Writes each value as an exact hex literal. The upper 64 significand bits come first, then
    // the lower 64 padded to 16 hex digits, then the binary exponent. A is fixed at 1.
    std::snprintf(text, sizeof text, "%s0x%llx%016llxp%d", parts.negative ? "-" : "",
                  static_cast<unsigned long long>(parts.significand >> 64),
                  static_cast<unsigned long long>(parts.significand), parts.exponent);
    sheet += std::string(1, letter) + " " + text + " 1\n";
  }
  const BatchRun result = run(sheet, BatchOptions{.flushing = false, .row = {}, .jobs = 1});
  ASSERT_TRUE(result.outcome.ok()) << result.err;
  std::istringstream rows(result.out);
  std::string row;
  // The header line is skipped, so rows line up with patterns.
  std::getline(rows, row);  // the header
  for (const auto& [letter, bits] : patterns) {
    ASSERT_TRUE(std::getline(rows, row));
    std::vector<std::string> cells;
    std::istringstream cells_in(row);
    // Splitting on every comma is enough here, because hex literals never hold one.
    for (std::string cell; std::getline(cells_in, cell, ',');) cells.push_back(cell);
    // In the header's column order, cell 11 is x_value.
    const std::string& x_value = cells.at(11);
    u128 read = 0;
    // Each format is read by its own C reader and viewed as an integer of its width. The bit
    // comparison below also catches a lost sign of zero.
    if (letter == 's') read = std::bit_cast<std::uint32_t>(std::strtof(x_value.c_str(), nullptr));
    if (letter == 'd') read = std::bit_cast<std::uint64_t>(std::strtod(x_value.c_str(), nullptr));
    if (letter == 'q') {
      const __float128 value = strtoflt128(x_value.c_str(), nullptr);
      // Copies the 16 bytes of the __float128 into the u128 to compare raw bits.
      std::memcpy(&read, &value, sizeof read);
    }
    EXPECT_TRUE(read == bits) << letter << " " << x_value;
  }
}

// Threads share the lines of a block; each computes in the caller's mode
// (the flushed cases show it) and the rows and complaints keep input order.
TEST(Batch, ThreadsGiveTheSameRowsAndComplaintsInOrder) {
  // The nine lines mix subnormal operands, a quad case, the tie 1e8 + 4 and one bad line. The nine
  // lines repeat 3000 times, so the jobs split the work across many lines.
  std::string input;
  const char* lines[] = {"s 1.17549435e-38 0", "s 1 1e-40", "d 1e-310 1", "q 1 1e-4940", "s 1e8 4",
                         "d 0.1 0",            "bad",       "q 1e34 0",   "s 1.5e-38 -1.17549435e-38"};
  for (int i = 0; i < 3000; ++i) input += std::string(lines[i % 9]) + "\n";
  // run() sets the mode only on the calling thread. The flushed verdicts showing up exactly when
  // flushing is on, with four jobs too, show that the workers use that mode.
  for (const bool flushing : {true, false}) {
    const BatchRun one = run(input, BatchOptions{.flushing = flushing, .row = {}, .jobs = 1});
    const BatchRun four = run(input, BatchOptions{.flushing = flushing, .row = {}, .jobs = 4});
    EXPECT_TRUE(four.outcome.bad_lines);
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(four.err, one.err);
    for (const char* flushed : {",a-flushed,", ",x-flushed,", ",result-flushed,"}) {
      EXPECT_EQ(one.out.find(flushed) != std::string::npos, flushing) << flushed;
    }
  }
}

// A bad line is reported whole on one line, whatever bytes it holds: NULs
// and control bytes escaped, a huge token cut short with its length; every
// thread count gives the same complaints.
TEST(Batch, ComplaintsQuoteAnyBytesOnOneLineEach) {
  // 5000 sevens followed by 'x' make a 5001-byte token. The complaint quotes its first 80 bytes,
  // then "...", then the length.
  const std::string huge(5000, '7');
  using namespace std::string_literals;
  const std::string input = "s 1e8 4\ns 1\0002 4\ns abc\nq xyz 1\ns 1\x01\t 2\nd "s + huge + "x 1\n" + "s 1e8 4 extra\n";
  const std::string expected = std::string("sheet.txt:2: x '1\\02': not a number (syntax error)\n") +
                               "sheet.txt:3: x 'abc': not a number (syntax error)\n"
                               "sheet.txt:4: x 'xyz': not a number (syntax error)\n"
                               "sheet.txt:5: x '1\\x01': not a number (syntax error)\n"
                               "sheet.txt:6: x '" + std::string(80, '7') + "...' (5001 bytes): not a number (syntax error)\n"
                               "sheet.txt:7: expected 'P X A'\n";
  // 400 copies give 2400 complaints. Counting newlines shows that none was split or merged when
  // eight jobs write them.
  std::string many;
  for (int i = 0; i < 400; ++i) many += input;
  for (const unsigned jobs : {1u, 8u}) {
    const BatchRun result = run(input, BatchOptions{.flushing = true, .row = {}, .jobs = jobs});
    EXPECT_EQ(result.err, expected) << jobs;
    const BatchRun repeated = run(many, BatchOptions{.flushing = true, .row = {}, .jobs = jobs});
    EXPECT_EQ(std::count(repeated.err.begin(), repeated.err.end(), '\n'), 400 * 6) << jobs;
  }
}

// Numbers that fpsum reads only in part: digits after a comma or a slash
// give a warning and the row of what fpsum reads; a second value is an error.
TEST(Batch, DecimalCommasWarnAndSecondValuesAreRefused) {
  const BatchRun result = run("s 1,5 0\nd 2 1/2\ns (1.5, 2) 0\ns 1,abc 0\n", BatchOptions{});
  EXPECT_TRUE(result.outcome.bad_lines);
  EXPECT_EQ(result.err,
            "sheet.txt:1: warning: x: fpsum reads '1,5' as 1 and ignores ',5': use a decimal point\n"
            "sheet.txt:2: warning: a: fpsum reads '1/2' as 1 and ignores '/2': a slash ends the number there\n"
            "sheet.txt:4: x '1,abc': one number expected\n");
  EXPECT_NE(result.out.find("\nsingle,1.000000,1.1920929E-07,true,"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\nsingle,1.500000,"), std::string::npos) << result.out;
}

// The batch stops at the first failed write: the bad line of a later block
// is never reached.
TEST(Batch, StopsAtTheFirstFailedWrite) {
  // Every write to /dev/full fails, so the test is skipped where that device cannot be opened.
  std::FILE* full = std::fopen("/dev/full", "w");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  std::string input;
  while (input.size() < (std::size_t{6} << 20)) input += "s 1e8 4\n";
  input += "bad\n";
  std::FILE* in = std::tmpfile();
  std::FILE* err = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);
  const BatchOutcome outcome = run_batch(in, "sheet.txt", full, err, BatchOptions{.flushing = true, .row = {}, .jobs = 2});
  std::fclose(full);
  std::fclose(in);
  EXPECT_TRUE(outcome.write_failed);
  EXPECT_EQ(contents(err), "");
}

// The 16-bit formats' letters, and running sums beside their experiment's
// columns: the classic float counter stuck at 2^24, bfloat16's 256 + 1.
TEST(Batch, SixteenBitLettersAndRunningSums) {
  const BatchRun result = run("h 2048 1\nB 256 1\nrepeat 100000000 s 0 1\nrepeat 1000 b 256 1\nrepeat 0 s 1 1\nrepeat 5 s 1\n",
                              BatchOptions{.flushing = true, .row = {}, .jobs = 1});
  EXPECT_TRUE(result.outcome.bad_lines);
  // In half precision the spacing at 2048 is 2, and 1 is half of it: a tie kept at even 2048.
  EXPECT_NE(result.out.find("\nhalf,2048,1,false,2,0,1,2048,tie-absorbed,2048,1,"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\nbfloat16,256,1,false,2,0,1,256,tie-absorbed,"), std::string::npos);
  // A float counter stalls at 2^24 = 16777216 at step 16777217, while the exact sum is 1e8. The
  // error is -83222784, which is -0.832228 relative, or -1.04028e+7 ulps of 8 at 1e8.
  EXPECT_NE(result.out.find(",100000000,1.6777216E+07,16777216,100000000,-1.04028e+7,-0.832228,16777217,33554432,"),
            std::string::npos);
  // In bfloat16, 256 + 1 stalls at step 1, against an exact 1256 whose ulp is 8. The plain error
  // is -1000 / 8 = -125 ulps. The compensated 512 is off by -744 / 8 = -93 ulps.
  EXPECT_NE(result.out.find(",1000,256,256,1256,-125,-0.796178,1,512,-93,-0.592357\n"), std::string::npos);
  // N must be between 1 and 10^18. A repeat line, unlike a plain one, needs its A.
  EXPECT_EQ(result.err,
            "sheet.txt:5: repeat '0': a whole number from 1 to 1000000000000000000 expected\n"
            "sheet.txt:6: expected 'repeat N P X A'\n");
}

}  // namespace
}  // namespace fpsum::explain
