// SPDX-License-Identifier: MIT
// Batches: the line syntax, the rows for a class sheet, bad lines reported
// with their place and skipped, CSV and JSON.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "explain/batch.hpp"
#include "fpkernel/fp_mode.hpp"

namespace fpsum::explain {
namespace {

TEST(BatchLine, SplitsLettersNumbersAndComments) {
  struct Case {
    const char* line;
    LineKind kind;
    Precision precision;
    const char* x;
    const char* a;
  };
  const Case cases[] = {
      {"s 1e8 4\n", LineKind::Experiment, Precision::Single, "1e8", "4"},
      {"  D\t1e16  1 \r\n", LineKind::Experiment, Precision::Double, "1e16", "1"},
      {"8 0.1", LineKind::Experiment, Precision::Double, "0.1", "0"},  // A absent: ulp(x)
      {"q 1e34 0 # the quad case", LineKind::Experiment, Precision::Quad, "1e34", "0"},
      {"x 1 2", LineKind::Experiment, Precision::Single, "1", "2"},  // the dialogue's default: single
      {"", LineKind::Empty, Precision::Single, "", ""},
      {"   \n", LineKind::Empty, Precision::Single, "", ""},
      {"# s 1 2", LineKind::Empty, Precision::Single, "", ""},
      {"single 1 2", LineKind::Malformed, Precision::Single, "", ""},
      {"s", LineKind::Malformed, Precision::Single, "", ""},
      {"s 1 2 3", LineKind::Malformed, Precision::Single, "", ""},
  };
  for (const Case& c : cases) {
    const BatchLine line = split_batch_line(c.line);
    EXPECT_EQ(static_cast<int>(line.kind), static_cast<int>(c.kind)) << c.line;
    if (line.kind != LineKind::Experiment) continue;
    EXPECT_EQ(line.precision, c.precision) << c.line;
    EXPECT_EQ(line.x, c.x);
    EXPECT_EQ(line.a, c.a);
  }
}

struct BatchRun {
  int status = -1;
  std::string out, err;
};

std::string contents(std::FILE* file) {
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(file);
  return text;
}

BatchRun run(const std::string& input, const BatchOptions& options) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  std::fputs(input.c_str(), in);
  std::rewind(in);
  fpmode::set_startup_mode();
  if (options.flushing) fpmode::enable_flush_and_denormals_are_zero();
  BatchRun result;
  result.status = run_batch(in, "sheet.txt", out, err, options);
  fpmode::set_startup_mode();
  std::fclose(in);
  result.out = contents(out);
  result.err = contents(err);
  return result;
}

TEST(Batch, ClassSheetGivesOneRowPerExperimentAndReportsBadLines) {
  const BatchRun result = run("# sheet\ns 1e8 4\nS 1e8 0\n\nd 1e16 1\nbad line here\nq 1e34 0\nd 1e400 1\ns abc\n",
                              BatchOptions{});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            "precision,x,a,a_is_ulp,ulp,sum,sum_1,x_plus_a,verdict\n"
            "single,1.0000000E+08,4.000000,false,8.000000,0.000000,4.000000,1.0000000E+08,tie-absorbed\n"
            "single,1.0000000E+08,8.000000,true,8.000000,8.000000,8.000000,1.0000001E+08,exact\n"
            "double,1.0000000000000000E+16,1.000000000000000,false,2.00000000000000,0.000000000000000,"
            "1.000000000000000,1.000000000000000E+016,tie-absorbed\n"
            "quad,1.000000000000000000E+34,1.00000000000000000,true,1.00000000000000000000000000000000,"
            "1.00000000000000000,1.00000000000000000,1.000000000000000000000000000000000E+0034,exact\n");
  EXPECT_EQ(result.err,
            "sheet.txt:6: expected a precision letter (S, D, 8 or Q), got 'bad'\n"
            "sheet.txt:8: x '1e400': cannot be converted (out of range, or not a number)\n"
            "sheet.txt:9: x 'abc': not a number (syntax error)\n");
}

TEST(Batch, JsonLinesWithExactValues) {
  const BatchRun result = run("d 0.1 0\ns 1 0x1p-24\n", BatchOptions{.flushing = true, .exact = true, .json = true});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "{\"precision\":\"double\",\"x\":\"1.0000000000000001E-01\",\"a\":\"1.3877787807814457E-17\","
            "\"a_is_ulp\":true,\"ulp\":\"1.387778780781446E-017\",\"sum\":\"1.3877787807814457E-17\","
            "\"sum_1\":\"1.3877787807814457E-17\",\"x_plus_a\":\"0.100000000000000\",\"verdict\":\"exact\","
            "\"x_exact\":\"0.1000000000000000055511151231257827021181583404541015625\","
            "\"a_exact\":\"0.00000000000000001387778780781445675529539585113525390625\","
            "\"ulp_exact\":\"0.00000000000000001387778780781445675529539585113525390625\","
            "\"sum_exact\":\"0.00000000000000001387778780781445675529539585113525390625\","
            "\"sum_1_exact\":\"0.00000000000000001387778780781445675529539585113525390625\","
            "\"x_plus_a_exact\":\"0.10000000000000001942890293094023945741355419158935546875\"}\n"
            "{\"precision\":\"single\",\"x\":\"1.000000\",\"a\":\"5.9604645E-08\",\"a_is_ulp\":false,"
            "\"ulp\":\"1.1920929E-07\",\"sum\":\"0.000000\",\"sum_1\":\"5.9604645E-08\",\"x_plus_a\":\"1.000000\","
            "\"verdict\":\"tie-absorbed\",\"x_exact\":\"1\",\"a_exact\":\"0.000000059604644775390625\","
            "\"ulp_exact\":\"0.00000011920928955078125\",\"sum_exact\":\"0\",\"sum_1_exact\":\"0.000000059604644775390625\","
            "\"x_plus_a_exact\":\"1\"}\n");
}

// Threads share the lines of a block; each computes in the caller's mode
// (the flushed cases show it) and the rows and complaints keep input order.
TEST(Batch, ThreadsGiveTheSameRowsAndComplaintsInOrder) {
  std::string input;
  const char* lines[] = {"s 1.17549435e-38 0", "s 1 1e-40", "d 1e-310 1", "q 1 1e-4940", "s 1e8 4",
                         "d 0.1 0",            "bad",       "q 1e34 0",   "s 1.5e-38 -1.17549435e-38"};
  for (int i = 0; i < 3000; ++i) input += std::string(lines[i % 9]) + "\n";
  for (const bool flushing : {true, false}) {
    const BatchRun one = run(input, BatchOptions{.flushing = flushing, .jobs = 1});
    const BatchRun four = run(input, BatchOptions{.flushing = flushing, .jobs = 4});
    EXPECT_EQ(four.status, 1);
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(four.err, one.err);
    for (const char* flushed : {",a-flushed\n", ",x-flushed\n", ",result-flushed\n"}) {
      EXPECT_EQ(one.out.find(flushed) != std::string::npos, flushing) << flushed;
    }
  }
}

}  // namespace
}  // namespace fpsum::explain
