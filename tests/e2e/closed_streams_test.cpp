// SPDX-License-Identifier: MIT
// A program started with a standard stream closed: no file of its own may
// take that descriptor number, so the console records never reach the
// report, diagnostics never land in it, and standard input reads its end.
#include <string>

#include <gtest/gtest.h>

#include "diagnostic_checks.hpp"
#include "harness.hpp"

namespace fpsum::e2e {
namespace {

constexpr std::string_view kHeader = "sum   = x +a -x\r\nsum_1 = x -x +a;\r\n";

TEST(ClosedStandardStreams, OutputClosedDropsTheConsoleRecordsAndTheReportHoldsOnlyItsOwn) {
  TempDir dir;
  RunOptions options;
  options.stdout_closed = true;
  options.stdin_is_file = true;  // no pipe of the line reader takes the number first
  const RunResult run = run_redirected(dir.path(), "t\ns\n1e16\n1\n", options);
  EXPECT_EQ(run.exit_status, 0) << run.stderr_text;
  EXPECT_EQ(run.stderr_text, "");
  EXPECT_EQ(dir.read_file("Sum-t.rez"),
            std::string(kHeader) +
                "\r\n * Precizie simpla (24 biti):\r\n   -------------------------\r\n"
                " x =  1.0000000E+16\r\n a =   1.000000    \r\n\r\n sum =   0.000000    \r\n"
                " sum_1 =   1.000000    \r\n (x+a:   1.0000000E+16 )\r\n");
}

TEST(ClosedStandardStreams, ErrorClosedLosesTheDiagnosticButKeepsTheStatusAndTheReport) {
  TempDir dir;
  RunOptions options;
  options.stderr_closed = true;
  options.stdin_is_file = true;
  const RunResult run = run_redirected(dir.path(), "t\nq\nabc\n", options);
  EXPECT_EQ(run.exit_status, 59);
  EXPECT_EQ(dir.read_file("Sum-t.rez"), std::string(kHeader) + "\r\n * Precizie Cvadrupla (113 biti)\r\n");
}

TEST(ClosedStandardStreams, InputClosedEndsWithEndOfInputInsteadOfWaiting) {
  TempDir dir;
  RunOptions options;
  options.stdin_closed = true;
  options.timeout = 5s;
  const RunResult run = run_redirected(dir.path(), "", options);
  EXPECT_EQ(run.exit_status, 24) << "-1 means it waited on its own pipe";
  EXPECT_TRUE(is_diagnostic(run.stderr_text, "forrtl: severe (24): end-of-file during read, unit -4, file CONIN$"));
  EXPECT_NE(run.stdout_bytes.find(kTagPrompt), std::string::npos);
}

// All three closed at once: the report is still the only file written.
TEST(ClosedStandardStreams, AllClosedLeaveNoTraceOutsideTheStatus) {
  TempDir dir;
  RunOptions options;
  options.stdin_closed = options.stdout_closed = options.stderr_closed = true;
  options.timeout = 5s;
  EXPECT_EQ(run_redirected(dir.path(), "", options).exit_status, 24);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace fpsum::e2e
