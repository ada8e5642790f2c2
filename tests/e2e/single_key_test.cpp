// SPDX-License-Identifier: MIT
// Single keys end to end. The key probe drives read-key, the key-waiting test
// and the final wait on a real controlling terminal; the fpsum scenarios
// drive the repeat prompt and the final wait of the dialogue.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "harness.hpp"

namespace fpsum::e2e {
namespace {

// The bytes an up-arrow key sends: ESC (27), then '[' (91), then 'A'; the tests read them one at a
// time.
constexpr std::string_view kArrowUp = "\x1b[A";

// The value wait_exit is compared with for a run ended by signo: for SIGINT (2) it is -130.
int killed_by(int signo) { return -(128 + signo); }

// ---- The key probe on a controlling terminal ----

class KeyProbe : public ::testing::Test {
 protected:
  // Starts the probe with `operations` and waits until it runs.
  PtySession& start(std::vector<std::string> operations) {
    // Builds the session around the key probe program with the operations as its arguments, in
    // order, and replaces any earlier probe.
    session_.emplace(dir_.path(), std::move(operations), FPSUM_KEY_PROBE);
    // The probe prints "ready" before its first operation, so later sends and checks come after it
    // runs; EXPECT rather than ASSERT because this function returns a value.
    EXPECT_TRUE(session_->wait_for("ready"));
    return *session_;
  }
  TempDir dir_;
  // Declared after dir_, so the session is destroyed before its directory.
  std::optional<PtySession> session_;
};

TEST_F(KeyProbe, ArrowKeyLeavesItsTailPendingSoTheWaitEndsAtOnce) {
  // After read takes the ESC, the "[A" tail stays pending: key_waiting reports 1 twice without
  // taking a byte, wait ends at once, and the last read gets '[' (91).
  PtySession& probe = start({"read", "waiting", "waiting", "wait", "read"});
  // Sends only once the probe has the terminal in key mode, so the bytes are read as single keys.
  ASSERT_TRUE(probe.wait_for_raw_mode());
  probe.send(kArrowUp);
  EXPECT_TRUE(probe.wait_for("read 27"));
  EXPECT_TRUE(probe.wait_for("waiting 1"));
  EXPECT_TRUE(probe.wait_for("waiting 1")) << "the test consumes nothing";
  EXPECT_TRUE(probe.wait_for("waited"));
  EXPECT_TRUE(probe.wait_for("read 91")) << "the wait left the key unread";
  EXPECT_EQ(probe.wait_exit(), 0);
}

TEST_F(KeyProbe, CtrlCIsAKeyAndStandardInputPlaysNoPart) {
  // nostdin points standard input at /dev/null, yet read still gets Ctrl-C as code 3 from the
  // terminal, with no signal and no echo.
  PtySession& probe = start({"nostdin", "read"});
  ASSERT_TRUE(probe.wait_for("nostdin"));
  ASSERT_TRUE(probe.wait_for_raw_mode());
  probe.send("\x03");
  EXPECT_TRUE(probe.wait_for("read 3"));
  EXPECT_EQ(probe.wait_exit(), 0);
  EXPECT_EQ(probe.screen().find("^C"), std::string::npos) << "no echo";
}

TEST_F(KeyProbe, KeyTypedAheadEndsTheWaitAndStaysUnread) {
  PtySession& probe = start({"read", "wait", "read"});
  ASSERT_TRUE(probe.wait_for_raw_mode());
  // read takes 'n' (110); wait sees 'k' pending and returns without taking it; the second read
  // gets 'k' (107).
  probe.send("nk");
  EXPECT_TRUE(probe.wait_for("read 110"));
  EXPECT_TRUE(probe.wait_for("waited"));
  EXPECT_TRUE(probe.wait_for("read 107"));
  EXPECT_EQ(probe.wait_exit(), 0);
}

TEST_F(KeyProbe, SignalWhileTheModeIsChangedEndsTheRunWithTheModeRestored) {
  struct Case {
    const char* operation;
    int signo;
    bool typed;  // Ctrl-C typed on the terminal rather than sent with kill
  };
  // Each case ends the probe while its operation has the terminal in key mode; the typed Ctrl-C
  // must end it as SIGINT, like the kill.
  const Case cases[] = {
      {"wait", SIGINT, true},    {"read", SIGINT, false}, {"read", SIGQUIT, false},
      {"read", SIGHUP, false},   {"read", SIGTERM, false}, {"wait", SIGTERM, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " " + std::to_string(c.signo));
    // The probe waits for a line first, so the mode it found can be taken.
    PtySession& probe = start({"pause", c.operation});
    // Taken while the probe is blocked in its line read, before any key mode.
    const termios before = probe.terminal_mode();
    // Held open so the mode can still be read after the probe has exited.
    const HeldTerminal terminal(probe.pid());
    ASSERT_TRUE(terminal.is_open());
    // The empty line ends the pause; the next operation then sets the key mode.
    probe.type_line("");
    ASSERT_TRUE(probe.wait_for_raw_mode());
    if (c.typed) {
      probe.send("\x03");
    } else {
      probe.signal(c.signo);
    }
    EXPECT_EQ(probe.wait_exit(), killed_by(c.signo));
    EXPECT_TRUE(same_mode(terminal.mode(), before));
  }
}

// ---- The repeat prompt and the final wait of fpsum ----

// One fpsum session: the tag is typed, then experiments are run to the
// repeat prompt. The scenarios are skipped while the program still ends
// right after the precision answer (the experiment loop not yet there).
class RepeatPrompt : public ::testing::Test {
 protected:
  // loop_not_built: the run exited with 0 where the x or repeat prompt was expected; failed covers
  // every other failed outcome.
  enum class Reached { repeat_prompt, loop_not_built, failed };

  void SetUp() override { start_run(); }

  // A fresh run in a fresh directory, up to the tag typed.
  void start_run() {
    // Drops the previous run's held terminal before its session is replaced, so the next
    // experiment opens one on the new run.
    terminal_.reset();
    dir_.emplace();
    session_.emplace(dir_->path());
    ASSERT_TRUE(fpsum().wait_for(kTagPrompt));
    // Read at the tag prompt, before the dialogue has set any key mode; mode_as_before compares
    // against it.
    before_ = fpsum().terminal_mode();
    fpsum().type_line("t");
  }

  PtySession& fpsum() { return *session_; }

  Reached experiment(std::string_view letter, std::string_view x, std::string_view a) {
    // Opened while the program runs, kept to read the mode after its end.
    if (!terminal_) terminal_.emplace(fpsum().pid());
    const ExperimentsOutcome outcome = run_experiments(
        fpsum(), {{std::string(letter), std::string(x), std::string(a), ""}}, StopAt::repeat_prompt);
    if (outcome.ok()) return Reached::repeat_prompt;
    const std::string_view missing = outcome.failed_at;
    // Only a missing x or repeat prompt can mean the loop is absent, and then only if the run also
    // ended with status 0 within a second.
    if (missing == "x prompt" || missing == "repeat prompt") {
      return ended_normally() ? Reached::loop_not_built : Reached::failed;
    }
    return Reached::failed;
  }

  bool ended_normally() { return fpsum().wait_exit(1s) == 0; }

  // Text on the screen between the last repeat prompt and `text`.
  std::optional<std::string> after_repeat_prompt_up_to(std::string_view text) {
    const std::string& screen = fpsum().screen();
    const std::size_t prompt = screen.rfind(kRepeatPrompt);
    if (prompt == std::string::npos) return std::nullopt;
    // Searches from just past the last repeat prompt; with "Alt x (Y,y/char): n" and text "Output"
    // the result is whatever lies between them.
    const std::size_t begin = prompt + kRepeatPrompt.size();
    const std::size_t end = screen.find(text, begin);
    if (end == std::string::npos) return std::nullopt;
    return screen.substr(begin, end - begin);
  }

  // False when no experiment opened the held terminal.
  bool mode_as_before() { return terminal_ && same_mode(terminal_->mode(), before_); }

  std::optional<TempDir> dir_;
  std::optional<PtySession> session_;
  std::optional<HeldTerminal> terminal_;
  termios before_{};
};

// A macro, so GTEST_SKIP and ASSERT_EQ return from the test body itself; do/while(0) makes it one
// statement.
#define REACH_REPEAT_PROMPT(letter, x, a)                                       \
  do {                                                                          \
    const Reached reached = experiment(letter, x, a);                           \
    if (reached == Reached::loop_not_built) GTEST_SKIP() << "no experiment loop yet"; \
    ASSERT_EQ(reached, Reached::repeat_prompt) << fpsum().screen();             \
  } while (0)

TEST_F(RepeatPrompt, SmallAndCapitalYRepeatAndAppendTheNextSection) {
  REACH_REPEAT_PROMPT("s", "1e8", "0");
  fpsum().send("y");
  REACH_REPEAT_PROMPT("d", "1e16", "1");
  fpsum().send("Y");
  REACH_REPEAT_PROMPT("q", "1e34", "0");
  fpsum().send("n");
  ASSERT_TRUE(fpsum().wait_for(kFinalPrompt));
  ASSERT_TRUE(fpsum().wait_for_raw_mode());
  fpsum().send("k");
  EXPECT_EQ(fpsum().wait_exit(), 0);

  const std::string& screen = fpsum().screen();
  // The answer keys are read as single keys, so none may appear after the prompt text.
  for (std::string_view echoed : {"Alt x (Y,y/char): y", "Alt x (Y,y/char): Y", "Alt x (Y,y/char): n"}) {
    EXPECT_EQ(screen.find(echoed), std::string::npos) << "the key was echoed: " << echoed;
  }
  const std::string report = dir_->read_file("Sum-t.rez");
  // Each y or Y appends one section, so the three precisions appear in the order of the
  // experiments.
  const std::size_t single = report.find(" * Precizie simpla (24 biti):");
  const std::size_t dubla = report.find(" * Precizie dubla (53 biti):");
  const std::size_t quad = report.find(" * Precizie Cvadrupla (113 biti):");
  ASSERT_NE(single, std::string::npos) << report;
  EXPECT_TRUE(single < dubla && dubla != std::string::npos) << report;
  EXPECT_TRUE(dubla < quad && quad != std::string::npos) << report;
  EXPECT_TRUE(mode_as_before());
}

TEST_F(RepeatPrompt, KeysThatEndTheLoopPutTheClosingLineOnThePromptLine) {
  struct Case {
    const char* name;
    std::string_view key;
  };
  const Case cases[] = {{"n", "n"}, {"N", "N"}, {"Enter", "\r"}, {"Ctrl-C", "\x03"}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp already started the first run; each later case needs a fresh run and directory.
    if (!first) start_run();
    first = false;
    REACH_REPEAT_PROMPT("s", "1e8", "0");
    fpsum().send(c.key);
    ASSERT_TRUE(fpsum().wait_for(kFinalPrompt)) << fpsum().screen();
    const auto between = after_repeat_prompt_up_to("Output File: \"Sum-t.rez\"");
    ASSERT_TRUE(between.has_value()) << fpsum().screen();
    // The closing line follows the prompt with no line break, whichever key ended the loop.
    EXPECT_EQ(between->find_first_of("\r\n"), std::string::npos) << "[" << *between << "]";
    ASSERT_TRUE(fpsum().wait_for_raw_mode());
    fpsum().send("k");
    EXPECT_EQ(fpsum().wait_exit(), 0);
    EXPECT_TRUE(mode_as_before());
  }
}

TEST_F(RepeatPrompt, ArrowKeyEndsTheLoopAndTheFinalWaitAtOnce) {
  REACH_REPEAT_PROMPT("s", "1e8", "0");
  // ESC ends the loop and the pending "[A" tail then ends the final wait without another key.
  fpsum().send(kArrowUp);
  EXPECT_TRUE(fpsum().wait_for(kFinalPrompt));
  EXPECT_EQ(fpsum().wait_exit(), 0) << "no second key is needed";
  EXPECT_TRUE(mode_as_before());
}

TEST_F(RepeatPrompt, KeyTypedAheadEndsTheFinalWait) {
  REACH_REPEAT_PROMPT("d", "1e16", "1");
  // 'n' ends the loop and the typed-ahead 'k' ends the final wait.
  fpsum().send("nk");
  EXPECT_TRUE(fpsum().wait_for(kFinalPrompt));
  EXPECT_EQ(fpsum().wait_exit(), 0);
  EXPECT_TRUE(mode_as_before());
}

TEST_F(RepeatPrompt, CtrlCDuringTheFinalWaitEndsTheRunWithTheModeRestored) {
  REACH_REPEAT_PROMPT("s", "1e8", "0");
  fpsum().send("n");
  ASSERT_TRUE(fpsum().wait_for(kFinalPrompt));
  ASSERT_TRUE(fpsum().wait_for_raw_mode());
  fpsum().send("\x03");
  // Any status passes except -1; only the restored mode is checked in detail.
  EXPECT_NE(fpsum().wait_exit(), -1) << "the run ends";
  EXPECT_TRUE(mode_as_before());
}

TEST_F(RepeatPrompt, ErrorAfterARepeatLeavesTheModeAsFound) {
  REACH_REPEAT_PROMPT("s", "1e8", "0");
  fpsum().send("y");
  ASSERT_TRUE(fpsum().wait_for(kPrecisionPrompt));
  fpsum().type_line("s");
  ASSERT_TRUE(fpsum().wait_for(kXPrompt));
  // An input that is not a number ends the run with an error status while the mode set by the
  // earlier repeat must be undone.
  fpsum().type_line("abc");
  const int status = fpsum().wait_exit();
  EXPECT_NE(status, 0);
  EXPECT_NE(status, -1);
  EXPECT_TRUE(mode_as_before());
}

TEST(NoControllingTerminal, TheDialogueNeverWaitsForAKey) {
  const TempDir dir;
  // With no controlling terminal and input ending after the first experiment, the run still has to
  // exit with status 0 rather than wait for a key.
  const RunResult run = run_redirected(dir.path(), "t\ns\n1e8\n0\n");
  EXPECT_EQ(run.exit_status, 0) << run.stderr_text;
  // When the repeat prompt was printed, the final prompt must follow it too.
  if (run.stdout_bytes.find(kRepeatPrompt) != std::string::npos) {
    EXPECT_NE(run.stdout_bytes.find(kFinalPrompt), std::string::npos) << run.stdout_bytes;
  }
}

}  // namespace
}  // namespace fpsum::e2e
