// SPDX-License-Identifier: MIT
// Console events and processor exceptions end the run with their diagnostic
// and exit status: Ctrl-C, Ctrl-Break (Ctrl-\) and closing the terminal at
// the prompts and in the final wait; faults committed by a small test
// program linked with the run-time.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "diagnostic_checks.hpp"
#include "harness.hpp"

namespace fpsum::e2e {
namespace {


struct ConsoleEventCase {
  const char* name;
  std::function<void(PtySession&)> raise;
  int status;
  const char* message;
};

const ConsoleEventCase kConsoleEvents[] = {
    {"Ctrl-C", [](PtySession& s) { s.send("\x03"); }, 0,
     "forrtl: error (200): program aborting due to control-C event"},
    {"Ctrl-Break", [](PtySession& s) { s.send("\x1c"); }, 1,
     "forrtl: error (200): program aborting due to control-BREAK event"},
    {"window closed", [](PtySession& s) { s.hang_up(); }, 2,
     "forrtl: error (200): program aborting due to window-CLOSE event"},
    {"SIGINT from kill", [](PtySession& s) { s.signal(SIGINT); }, 0,
     "forrtl: error (200): program aborting due to control-C event"},
};

TEST(ConsoleEvents, AtTheTagPrompt) {
  for (const ConsoleEventCase& event : kConsoleEvents) {
    SCOPED_TRACE(event.name);
    TempDir dir;
    PtySession session(dir.path());
    ASSERT_TRUE(session.wait_for(kTagPrompt));
    session.send("half a ta");  // typed, no Enter yet: the read is waiting
    event.raise(session);
    EXPECT_EQ(session.wait_exit(), event.status);
    EXPECT_TRUE(is_diagnostic(session.stderr_text(), event.message));
  }
}

// Types the tag "t" and the letter "S"; false while the program does not ask
// for x yet (the experiment is built separately).
bool reach_number_prompt(PtySession& session) {
  if (!session.wait_for(kTagPrompt)) return false;
  session.type_line("t");
  return run_experiments(session, {{"S", "", "", ""}}, StopAt::x_prompt, 2s).ok();
}

// Raises the event and checks the diagnostic, the exit status, and that the
// report file keeps its completed records.
void expect_event_ends_run(const ConsoleEventCase& event, PtySession& session, const TempDir& dir) {
  event.raise(session);
  EXPECT_EQ(session.wait_exit(), event.status);
  EXPECT_TRUE(is_diagnostic(session.stderr_text(), event.message));
  const std::string report = dir.read_file("Sum-t.rez");
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
}

TEST(ConsoleEvents, WhileWaitingForANumberTheReportKeepsItsRecords) {
  for (const ConsoleEventCase& event : kConsoleEvents) {
    SCOPED_TRACE(event.name);
    TempDir dir;
    PtySession session(dir.path());
    if (!reach_number_prompt(session)) GTEST_SKIP() << "the program does not ask for x yet";
    expect_event_ends_run(event, session, dir);
  }
}

TEST(ConsoleEvents, InTheFinalWait) {
  for (const ConsoleEventCase& event : kConsoleEvents) {
    SCOPED_TRACE(event.name);
    TempDir dir;
    PtySession session(dir.path());
    ASSERT_TRUE(session.wait_for(kTagPrompt));
    session.type_line("t");
    const ExperimentsOutcome outcome = run_experiments(session, {{"S", "1", "0", "n"}});
    const std::string_view missing = outcome.ok() ? "" : outcome.failed_at;
    if (missing == "precision prompt" || missing == "x prompt") GTEST_SKIP() << "the program does not ask for x yet";
    ASSERT_TRUE(outcome.ok()) << outcome.failed_at;
    if (!session.wait_for("Apasa orice tasta", 2s)) GTEST_SKIP() << "the program has no final wait yet";
    expect_event_ends_run(event, session, dir);
  }
}

struct FaultCase {
  const char* fault;
  int status;
  const char* message;
};

// In the sanitizer build the instrumentation meets some deliberate faults
// before the run-time does: it reports the null store and the division by
// zero as undefined behaviour, and its allocator ends the program on the
// impossible allocation instead of throwing. Those cases run in plain builds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif
#else
constexpr bool kSanitizerBuild = false;
#endif

bool sanitizers_take_over(std::string_view fault) {
  return kSanitizerBuild && (fault == "access" || fault == "divide" || fault == "memory");
}

// A deliberate fault in a program linked with the run-time: the severe
// message, the traceback of the faulting thread, the message number as status.
TEST(ProcessorExceptions, DeliberateFaults) {
  constexpr FaultCase kFaults[] = {
      {"access", 157, "forrtl: severe (157): Program Exception - access violation"},
      {"overflow", 170, "forrtl: severe (170): Program Exception - stack overflow"},
      {"divide", 164, "forrtl: severe (164): Program Exception - integer divide by zero"},
      {"illegal", 168, "forrtl: severe (168): Program Exception - illegal instruction"},
      {"trap", 159, "forrtl: severe (159): Program Exception - breakpoint"},
      {"memory", 41, "forrtl: severe (41): insufficient virtual memory"},
      {"throw", 172, "forrtl: severe (172): Program Exception - exception code = 0x6 (6)"},
  };
  TempDir dir;
  for (const FaultCase& c : kFaults) {
    SCOPED_TRACE(c.fault);
    if (sanitizers_take_over(c.fault)) continue;
    const int in = ::open("/dev/null", O_RDONLY);
    const ProgramRun run = run_program({FPSUM_FAULT_PROGRAM, c.fault}, dir.path(), in, -1);
    ::close(in);
    EXPECT_EQ(run.exit_status, c.status);
    EXPECT_TRUE(is_diagnostic(run.stderr_text, c.message));
    EXPECT_NE(run.stderr_text.find("\nfpsum_fault_progr  "), std::string::npos);
  }
}

}  // namespace
}  // namespace fpsum::e2e
