// SPDX-License-Identifier: MIT
// Job control at each wait of the dialogue, with fpsum run as a job of a
// job-control shell: a stop puts the terminal back in the mode it was found
// in before the program stops, and after `fg` the key mode in force is
// applied again, so the next key is one key press. Each scenario stops and
// continues the job several times at the same wait.
#include <signal.h>

#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "harness.hpp"

namespace fpsum::e2e {
namespace {

constexpr int kStopsPerWait = 3;

class JobControl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fpsum_.wait_for(kTagPrompt));
    found_ = fpsum_.terminal_mode();
    terminal_.emplace(fpsum_.pid());
    fpsum_.type_line("t");
  }

  // Stops the job with `stop` (a key typed on the terminal, or a signal),
  // checks the terminal while it is stopped, and brings it back with `fg`.
  void stop_and_continue(const std::function<void()>& stop) {
    for (int i = 0; i < kStopsPerWait; ++i) {
      SCOPED_TRACE("stop " + std::to_string(i + 1));
      stop();
      ASSERT_TRUE(fpsum_.wait_until_stopped());
      EXPECT_TRUE(same_mode(fpsum_.terminal_mode(), found_)) << "stopped with the key mode in force";
      fpsum_.continue_in_foreground();
    }
  }

  void stop_with_signal(int signo) {
    stop_and_continue([&] { fpsum_.signal(signo); });
  }

  void stop_with_ctrl_z() {
    stop_and_continue([&] { fpsum_.send("\x1a"); });
  }

  // The final wait after "n": one key ends the run; the terminal is as found.
  void finish_with_one_key() {
    ASSERT_TRUE(fpsum_.wait_for(kFinalPrompt));
    ASSERT_TRUE(fpsum_.wait_for_raw_mode());
    fpsum_.send("k");
    EXPECT_EQ(fpsum_.wait_exit(), 0) << fpsum_.stderr_text();
    EXPECT_TRUE(same_mode(terminal_->mode(), found_));
  }

  TempDir dir_;
  PtySession fpsum_{dir_.path(), PtySession::AsJob{}};
  termios found_{};
  std::optional<HeldTerminal> terminal_;  // reads the mode after the end too
};

TEST_F(JobControl, CtrlZInTheFinalWaitThenFgEndsOnOneKey) {
  ASSERT_TRUE(run_experiments(fpsum_, {{"s", "1e8", "0", "n"}}).ok()) << fpsum_.screen();
  ASSERT_TRUE(fpsum_.wait_for(kFinalPrompt));
  ASSERT_TRUE(fpsum_.wait_for_raw_mode());
  stop_with_ctrl_z();
  ASSERT_TRUE(fpsum_.wait_for_raw_mode()) << "the key-wait mode came back with fg";
  fpsum_.send("k");
  EXPECT_EQ(fpsum_.wait_exit(), 0) << fpsum_.stderr_text();
  EXPECT_EQ(fpsum_.screen().find("Apasa orice tasta\r\nk"), std::string::npos) << "the key was echoed";
  EXPECT_TRUE(same_mode(terminal_->mode(), found_));
}

TEST_F(JobControl, StoppedAtTheRepeatPromptThenFgTakesYAsOneKey) {
  ASSERT_TRUE(run_experiments(fpsum_, {{"s", "1e8", "0", ""}}, StopAt::repeat_prompt).ok()) << fpsum_.screen();
  // Ctrl-Z is an ordinary key here: the stop comes from outside.
  stop_with_signal(SIGTSTP);
  ASSERT_TRUE(fpsum_.wait_for_raw_mode()) << "the raw key mode came back with fg";
  fpsum_.send("y");
  ASSERT_TRUE(run_experiments(fpsum_, {{"d", "1e16", "1", "n"}}).ok()) << fpsum_.screen();
  finish_with_one_key();
  const std::string report = dir_.read_file("Sum-t.rez");
  EXPECT_NE(report.find(" * Precizie dubla (53 biti):"), std::string::npos) << "no Enter became the precision";
  EXPECT_EQ(report.find(" * Precizie simpla"), report.rfind(" * Precizie simpla")) << report;
}

// SIGSTOP cannot be caught: nothing can put the mode back before the stop,
// but the shell restores its own mode and the continue applies the key mode again.
TEST_F(JobControl, StoppedBySigstopAtTheRepeatPromptGetsTheKeyModeBackWithFg) {
  ASSERT_TRUE(run_experiments(fpsum_, {{"s", "1e8", "0", ""}}, StopAt::repeat_prompt).ok()) << fpsum_.screen();
  for (int i = 0; i < kStopsPerWait; ++i) {
    fpsum_.signal(SIGSTOP);
    ASSERT_TRUE(fpsum_.wait_until_stopped());
    ASSERT_TRUE(fpsum_.set_terminal_mode(found_));  // what the shell does with the terminal back
    fpsum_.continue_in_foreground();
    ASSERT_TRUE(fpsum_.wait_for_raw_mode());
  }
  fpsum_.send("n");
  finish_with_one_key();
}

TEST_F(JobControl, CtrlZWhileALineIsTypedThenFgReadsTheLine) {
  ASSERT_TRUE(fpsum_.wait_for(kPrecisionPrompt));
  stop_with_ctrl_z();
  fpsum_.type_line("q");
  ASSERT_TRUE(fpsum_.wait_for(kXPrompt));
  fpsum_.type_line("1e34");
  ASSERT_TRUE(fpsum_.wait_for(kAPrompt));
  fpsum_.type_line("0");
  ASSERT_TRUE(fpsum_.wait_for(kRepeatPrompt));
  ASSERT_TRUE(fpsum_.wait_for_raw_mode());
  fpsum_.send("n");
  finish_with_one_key();
  EXPECT_NE(dir_.read_file("Sum-t.rez").find(" * Precizie Cvadrupla (113 biti):"), std::string::npos);
}

}  // namespace
}  // namespace fpsum::e2e
