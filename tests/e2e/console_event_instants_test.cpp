// SPDX-License-Identifier: MIT
// A console event at any instant of a run ends it with the catalogued
// message and status, the report holding whole records only, and the
// terminal exactly as it was found: first one interleaving stepped on
// purpose, then a bounded campaign of console signals at random instants
// over whole sessions (fixed seed, split into shards that run side by side).
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "diagnostic_checks.hpp"
#include "harness.hpp"

namespace fpsum::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kControlC = "forrtl: error (200): program aborting due to control-C event";

// ---- The stepped interleaving ----

// The event thread has run the exit hooks when the dialogue thread opens the
// keyboard device and asks for a key mode: the mode must stay as found.
TEST(SteppedInterleaving, KeyOperationStartingAfterTheExitHooksRanLeavesTheModeAlone) {
  for (const char* operation : {"read", "wait"}) {
    SCOPED_TRACE(operation);
    TempDir dir;
    PtySession stepper(dir.path(), {operation}, FPSUM_EVENT_STEPPER);
    const HeldTerminal terminal(stepper.terminal_device());
    const termios found = stepper.terminal_mode();
    EXPECT_EQ(stepper.wait_exit(), 0);
    EXPECT_TRUE(is_diagnostic(stepper.stderr_text(), kControlC));
    EXPECT_TRUE(same_mode(terminal.mode(), found)) << "left in key mode";
  }
}

// ---- Random instants over whole sessions ----

constexpr unsigned kSeed = 20261214;
constexpr int kShards = 6;
constexpr int kRunsPerShard = 50;

// When the scripted session reached its key waits, and when it ended,
// measured from the start of the program.
struct SessionTimes {
  Clock::duration repeat_prompt{};
  Clock::duration final_wait{};
  Clock::duration end{};
};

// The whole session: tag, a single experiment repeated with "y", a quad
// experiment ended with "n", and the final key. Stops at the first wait that
// fails (the program has ended). Returns whether it ran to the end.
bool drive_session(PtySession& fpsum, Clock::time_point start, SessionTimes& times) {
  constexpr auto kStep = 2s;
  if (!fpsum.wait_for(kTagPrompt, kStep)) return false;
  fpsum.type_line("t");
  if (!run_experiments(fpsum, {{"s", "1e8", "0", ""}}, StopAt::repeat_prompt, kStep).ok()) return false;
  times.repeat_prompt = Clock::now() - start;
  fpsum.send("y");
  if (!run_experiments(fpsum, {{"q", "1e34", "0", "n"}}, StopAt::after_repeat_key, kStep).ok()) return false;
  if (!fpsum.wait_for(kFinalPrompt, kStep) || !fpsum.wait_for_raw_mode(kStep)) return false;
  times.final_wait = Clock::now() - start;
  fpsum.send("k");
  return true;
}

// Whether `part` is `whole` cut after one of its records (or empty).
bool whole_records_of(const std::string& part, const std::string& whole) {
  if (whole.compare(0, part.size(), part) != 0) return false;
  return part.empty() || (part.size() >= 2 && part.compare(part.size() - 2, 2, "\r\n") == 0);
}

class RandomInstants : public ::testing::TestWithParam<int> {};

TEST_P(RandomInstants, EveryRunEndsAsCataloguedWithTheReportWholeAndTheModeAsFound) {
  // Runs without an event give the full report and the timeline (the
  // quickest of three, as the machine is shared).
  SessionTimes times{Clock::duration::max(), Clock::duration::max(), Clock::duration::max()};
  std::string full_report;
  for (int calibration = 0; calibration < 3; ++calibration) {
    TempDir dir;
    PtySession fpsum(dir.path());
    const auto start = Clock::now();
    SessionTimes these;
    ASSERT_TRUE(drive_session(fpsum, start, these)) << fpsum.screen();
    these.end = Clock::now() - start;  // the last key is sent: the run is ending
    ASSERT_EQ(fpsum.wait_exit(), 0);
    times.repeat_prompt = std::min(times.repeat_prompt, these.repeat_prompt);
    times.final_wait = std::min(times.final_wait, these.final_wait);
    times.end = std::min(times.end, these.end);
    full_report = dir.read_file("Sum-t.rez");
  }
  std::mt19937 random(kSeed + static_cast<unsigned>(GetParam()));
  int by_event = 0, normal_ends = 0;
  for (int run = 0; run < kRunsPerShard; ++run) {
    const ConsoleSignal& event = kConsoleSignals[random() % std::size(kConsoleSignals)];
    // A third of the instants anywhere in the session, a third around the
    // repeat prompt's mode change, a third around the final wait's (mostly
    // before it: the run ends soon after).
    const auto around = [&](Clock::duration at) {
      return at + std::chrono::microseconds(static_cast<long>(random() % 4000)) - 3ms;
    };
    Clock::duration at{};
    switch (run % 3) {
      case 0: at = std::chrono::microseconds(random() % (std::chrono::duration_cast<std::chrono::microseconds>(times.end).count() + 1)); break;
      case 1: at = around(times.repeat_prompt); break;
      default: at = around(times.final_wait); break;
    }
    SCOPED_TRACE("run " + std::to_string(run) + ", signal " + std::to_string(event.signo) + " at " +
                 std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(at).count()) + " us");
    TempDir dir;
    // The signals are held back from the fork until the program's first
    // instruction: an instant before that belongs to the test's own child
    // and the exec, not to the program.
    PtySession fpsum(dir.path(), PtySession::StartSignals{{SIGINT, SIGQUIT, SIGHUP}, {}});
    const auto start = Clock::now();
    const HeldTerminal terminal(fpsum.terminal_device());
    const termios found = fpsum.terminal_mode();
    // The signal comes from another thread at its instant; the process is
    // not collected before that thread is done, so its id stays its own.
    std::thread signaller([&] {
      std::this_thread::sleep_until(start + at);
      ::kill(fpsum.pid(), event.signo);
    });
    SessionTimes ignored;
    const bool finished = drive_session(fpsum, start, ignored);
    signaller.join();
    const int status = fpsum.wait_exit();
    const std::string diagnostics = fpsum.stderr_text();
    const std::string report = dir.read_file("Sum-t.rez");
    if (diagnostics.empty()) {
      // The event came after the run had ended its dialogue.
      EXPECT_TRUE(finished);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(report, full_report);
      ++normal_ends;
    } else {
      EXPECT_EQ(status, event.status);
      EXPECT_TRUE(is_diagnostic(diagnostics, event.message));
      EXPECT_TRUE(whole_records_of(report, full_report)) << report;
      ++by_event;
    }
    EXPECT_TRUE(same_mode(terminal.mode(), found)) << "terminal left changed";
    if (HasFailure()) break;
  }
  RecordProperty("ended_by_event", by_event);
  RecordProperty("ended_normally", normal_ends);
  EXPECT_GT(by_event, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomInstants, ::testing::Range(0, kShards),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Shard" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace fpsum::e2e
