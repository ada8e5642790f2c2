// SPDX-License-Identifier: MIT
// fpsum as a background job of an interactive bash with job control, on a
// pseudo-terminal: started with `&`, its standard input a file, it is stopped
// by the terminal when it reads the repeat key, and it leaves the terminal's
// mode to the shell until `fg` brings it to the foreground; a final wait sent
// to the background with `bg` stops again instead of waiting on the keys
// typed at the shell. The oracle is the shell's own view of its mode,
// `stty -g` run by the shell, before, during and after the run.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "harness.hpp"

namespace fpsum::e2e {
namespace {

// The lines a background run reads up to the repeat prompt: tag, precision, x, a.
constexpr std::string_view kInputToTheRepeatPrompt = "jc\ns\n1e8\n4\n";

// The bound of each wait: a shell, its commands and the job share a machine
// that may be busy.
constexpr auto kStep = 10s;

class BackgroundJob : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shell_.wait_for(kShellPrompt, kStep)) << shell_.screen();
    ASSERT_TRUE(run("set -m")) << shell_.screen();
    shell_mode_ = shell_mode();
    ASSERT_FALSE(shell_mode_.empty()) << shell_.screen();
    dir_.write_file("in.txt", kInputToTheRepeatPrompt);
    // The shell waits (500 looks, 10 ms apart) until the job has stopped, so the
    // job reaches its key while the shell runs a command, as after
    // `fpsum < in.txt > out.txt & sleep 1`.
    ASSERT_TRUE(run(
        "\"$FPSUM\" < in.txt > out.txt & echo $! > job.pid; "
        "for i in $(seq 500); do grep -q '^State:.T' /proc/$!/status && break; sleep 0.01; done"))
        << shell_.screen();
    job_ = std::stoi("0" + dir_.read_file("job.pid"));
    ASSERT_GT(job_, 0);
  }

  // Types `line` at the shell and waits for its next prompt.
  bool run(std::string_view line) {
    shell_.type_line(line);
    return shell_.wait_for(kShellPrompt, kStep);
  }

  // The mode the shell has while it runs a command ("" when it did not answer).
  std::string shell_mode() {
    return run("stty -g > mode.txt") ? dir_.read_file("mode.txt") : std::string();
  }

  // The shell's `jobs -l` line (it names the stop signal), once it holds
  // `state`: the shell takes note of a stop as its signal comes. "" when it
  // never does within about 2 s.
  std::string jobs_line_with(std::string_view state) {
    for (int tries = 0; tries < 100; ++tries) {
      if (!run("jobs -l > jobs.txt")) return "";
      const std::string line = dir_.read_file("jobs.txt");
      if (line.find(state) != std::string::npos) return line;
      shell_.wait_until([] { return false; }, 20ms);  // a pause that keeps reading the screen
    }
    return "";
  }

  // The job in the foreground, waiting for a key in the raw key mode (signal
  // keys off: the repeat prompt) or the key-wait mode (signal keys on: the
  // final wait). The shell's line editing is never in force then.
  bool job_waits_for_key(bool signal_keys) {
    return shell_.wait_until([&] {
      const termios mode = shell_.terminal_mode();
      return shell_.foreground_group() == job_ && (mode.c_lflag & ICANON) == 0 &&
             ((mode.c_lflag & ISIG) != 0) == signal_keys;
    }, kStep);
  }

  // Ends the final wait with a key. The wait leaves the key unread, so the
  // shell's line editing takes it next; Ctrl-U clears it from the new line.
  bool end_final_wait() {
    shell_.send("k");
    if (!shell_.wait_for(kShellPrompt, kStep)) return false;
    shell_.send("\x15");
    return true;
  }

  bool stopped() {
    return shell_.wait_until([&] { return process_stopped(job_); }, kStep);
  }

  // The status `fg` reported for the job, which has ended.
  std::string fg_status() { return run("echo $? > status.txt") ? dir_.read_file("status.txt") : ""; }

  // The job's console output is whole: the closing line of the final wait.
  void expect_dialogue_completed() {
    const std::string out = dir_.read_file("out.txt");
    EXPECT_NE(out.find("Alt x (Y,y/char): "), std::string::npos) << out;
    EXPECT_NE(out.find("Apasa orice tasta"), std::string::npos) << out;
    EXPECT_NE(dir_.read_file("Sum-jc.rez").find(" * Precizie simpla (24 biti):"), std::string::npos);
  }

  TempDir dir_;
  PtySession shell_{dir_.path(), PtySession::InteractiveShell{}};
  std::string shell_mode_;
  pid_t job_ = -1;
};

TEST_F(BackgroundJob, StoppedAtTheRepeatKeyThenFgRunsToTheEndWithTheShellsModeKept) {
  ASSERT_TRUE(stopped()) << shell_.screen();
  EXPECT_NE(jobs_line_with("Stopped (tty input)"), "") << "not stopped by the terminal as a reader\n"
                                                       << dir_.read_file("jobs.txt");
  EXPECT_EQ(shell_mode(), shell_mode_) << "the mode was changed from the background";

  shell_.type_line("fg");
  ASSERT_TRUE(job_waits_for_key(false)) << shell_.screen();
  shell_.send("n");
  ASSERT_TRUE(job_waits_for_key(true)) << shell_.screen();
  ASSERT_TRUE(end_final_wait()) << shell_.screen();
  EXPECT_EQ(fg_status(), "0\n") << shell_.screen();
  EXPECT_EQ(shell_mode(), shell_mode_) << "the shell kept a changed mode";
  expect_dialogue_completed();
}

TEST_F(BackgroundJob, FinalWaitSentToTheBackgroundStopsThenFgEndsItOnOneKey) {
  ASSERT_TRUE(stopped()) << shell_.screen();
  shell_.type_line("fg");
  ASSERT_TRUE(job_waits_for_key(false)) << shell_.screen();
  shell_.send("n");
  ASSERT_TRUE(job_waits_for_key(true)) << shell_.screen();
  shell_.send("\x1a");  // Ctrl-Z: the final wait keeps the signal keys
  ASSERT_TRUE(shell_.wait_for(kShellPrompt, kStep)) << shell_.screen();
  EXPECT_EQ(shell_mode(), shell_mode_);

  ASSERT_TRUE(run("bg")) << shell_.screen();
  // Keys typed at the shell now are the shell's: the job, back at its wait
  // in the background, is stopped by the terminal and does not end.
  ASSERT_TRUE(run("echo typed at the shell > typed.txt")) << shell_.screen();
  EXPECT_EQ(dir_.read_file("typed.txt"), "typed at the shell\n");
  ASSERT_TRUE(stopped()) << "the job ended or kept running in the background\n" << shell_.screen();
  EXPECT_NE(jobs_line_with("Stopped (tty input)"), "") << dir_.read_file("jobs.txt") << shell_.screen();
  EXPECT_EQ(shell_mode(), shell_mode_);

  shell_.type_line("fg");
  ASSERT_TRUE(job_waits_for_key(true)) << shell_.screen();
  ASSERT_TRUE(end_final_wait()) << shell_.screen();
  EXPECT_EQ(fg_status(), "0\n") << shell_.screen();
  EXPECT_EQ(shell_mode(), shell_mode_);
  expect_dialogue_completed();
}

}  // namespace
}  // namespace fpsum::e2e
