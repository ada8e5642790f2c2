// SPDX-License-Identifier: MIT
// Two runs with the same tag at the same time: the second finds the report
// held by the first and ends with the open failure, leaving the first run's
// report whole.
#include <string>

#include <gtest/gtest.h>

#include "diagnostic_checks.hpp"
#include "harness.hpp"

namespace fpsum::e2e {
namespace {

constexpr std::string_view kFirstRunReport =
    "sum   = x +a -x\r\nsum_1 = x -x +a;\r\n"
    "\r\n * Precizie simpla (24 biti):\r\n   -------------------------\r\n"
    " x =  1.0000000E+08\r\n a =   8.000000    \r\n (a =ulp)\r\n\r\n"
    " sum =   8.000000    \r\n sum_1 =   8.000000    \r\n (x+a:   1.0000001E+08 )\r\n";

TEST(ReportLock, ASecondRunWithTheSameTagEndsWithError30AndTheFirstReportStaysWhole) {
  TempDir dir;
  PtySession first(dir.path());
  ASSERT_TRUE(first.wait_for(kTagPrompt));
  first.type_line("t");
  const ExperimentsOutcome outcome = run_experiments(first, {{"s", "1e8", "0", ""}}, StopAt::repeat_prompt);
  ASSERT_TRUE(outcome.ok()) << outcome.failed_at;

  const RunResult second = run_redirected(dir.path(), "t\nd\n1e16\n1\n");
  EXPECT_EQ(second.exit_status, 30);
  const std::string report_path = (std::filesystem::canonical(dir.path()) / "Sum-t.rez").string();
  EXPECT_TRUE(is_diagnostic(second.stderr_text, "forrtl: severe (30): open failure, unit 1, file " + report_path,
                            "forrtl: Resource temporarily unavailable\n"));
  EXPECT_EQ(dir.read_file("Sum-t.rez"), kFirstRunReport) << "the second run wrote nothing";

  first.send("n");
  ASSERT_TRUE(first.wait_for(kFinalPrompt));
  ASSERT_TRUE(first.wait_for_raw_mode());
  first.send("k");
  EXPECT_EQ(first.wait_exit(), 0);
  EXPECT_EQ(dir.read_file("Sum-t.rez"), kFirstRunReport);

  // The lock ends with the run that held it.
  EXPECT_EQ(run_redirected(dir.path(), "t\nd\n1e16\n1\n").exit_status, 0);
  EXPECT_NE(dir.read_file("Sum-t.rez").find(" * Precizie dubla (53 biti):"), std::string::npos);
}

}  // namespace
}  // namespace fpsum::e2e
