// SPDX-License-Identifier: MIT
// Console signals from the program's first instant, and signals its parent
// left ignored: a Ctrl-C that a background job ignores stays ignored, and a
// hang-up under nohup ends the run through the failed terminal read with
// that read's own message, not with the hang-up's.
#include <signal.h>

#include <string>

#include <gtest/gtest.h>

#include "diagnostic_checks.hpp"
#include "harness.hpp"

namespace fpsum::e2e {
namespace {

// A signal sent the instant the program is started (held back until its own
// code runs, as at an exec) is a console event like any other.
TEST(FirstInstant, ASignalPendingAtStartEndsTheRunWithItsMessage) {
  for (const ConsoleSignal& c : kConsoleSignals) {
    SCOPED_TRACE(c.signo);
    TempDir dir;
    PtySession fpsum(dir.path(), PtySession::StartSignals{{c.signo}, {}});
    const HeldTerminal terminal(fpsum.terminal_device());
    const termios found = fpsum.terminal_mode();
    fpsum.signal(c.signo);
    EXPECT_EQ(fpsum.wait_exit(), c.status);
    EXPECT_TRUE(is_diagnostic(fpsum.stderr_text(), c.message));
    EXPECT_TRUE(same_mode(terminal.mode(), found));
  }
}

TEST(InheritedIgnore, IgnoredInterruptStaysIgnoredAndTheRunGoesOn) {
  TempDir dir;
  PtySession fpsum(dir.path(), PtySession::StartSignals{{}, {SIGINT}});
  ASSERT_TRUE(fpsum.wait_for(kTagPrompt));
  fpsum.send("\x03");
  fpsum.signal(SIGINT);
  fpsum.type_line("t");
  ASSERT_TRUE(run_experiments(fpsum, {{"s", "1e8", "0", "n"}}).ok()) << fpsum.screen();
  ASSERT_TRUE(fpsum.wait_for(kFinalPrompt));
  ASSERT_TRUE(fpsum.wait_for_raw_mode());
  fpsum.send("\x03");  // a key-waiting Ctrl-C raises SIGINT: ignored too
  fpsum.signal(SIGINT);
  fpsum.send("k");
  EXPECT_EQ(fpsum.wait_exit(), 0);
  EXPECT_EQ(fpsum.stderr_text(), "");
  EXPECT_NE(dir.read_file("Sum-t.rez").find(" * Precizie simpla (24 biti):"), std::string::npos);
}

TEST(InheritedIgnore, IgnoredHangUpEndsThroughTheFailedReadWithoutWaiting) {
  TempDir dir;
  PtySession fpsum(dir.path(), PtySession::StartSignals{{}, {SIGHUP}});
  ASSERT_TRUE(fpsum.wait_for(kTagPrompt));
  fpsum.signal(SIGHUP);  // as a hang-up signal alone: nothing happens
  fpsum.type_line("t");
  ASSERT_TRUE(fpsum.wait_for(kPrecisionPrompt));
  fpsum.hang_up();  // now the terminal itself goes away
  // A read on a terminal whose other side has closed fails with EIO; a read
  // that the kernel's hang-up of the session reaches first sees an end of
  // file instead. Which comes first is the kernel's timing: either read
  // failure ends the run with its own message, never as a hang-up.
  const int status = fpsum.wait_exit(2s);
  if (status == 24) {
    EXPECT_TRUE(is_diagnostic(fpsum.stderr_text(), "forrtl: severe (24): end-of-file during read, unit -4, file CONIN$"));
  } else {
    EXPECT_EQ(status, 39) << "ended as a hang-up, or waited";
    EXPECT_TRUE(is_diagnostic(fpsum.stderr_text(), "forrtl: severe (39): error during read, unit -4, file CONIN$",
                              "forrtl: Input/output error\n"));
  }
  EXPECT_EQ(dir.read_file("Sum-t.rez"), "sum   = x +a -x\r\nsum_1 = x -x +a;\r\n");
}

}  // namespace
}  // namespace fpsum::e2e
