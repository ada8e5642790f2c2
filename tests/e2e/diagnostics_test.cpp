// SPDX-License-Identifier: MIT
// Diagnostics of the real program: the message line, the traceback and the
// exit status for end of input, malformed numbers, a closed output pipe and
// a missing directory; a missing standard output; ignored arguments.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "diagnostic_checks.hpp"
#include "harness.hpp"

namespace fpsum::e2e {
namespace {

constexpr std::string_view kEndOfInput =
    "forrtl: severe (24): end-of-file during read, unit -4, file CONIN$";

TEST(Diagnostics, EndOfInputAtTheTagPrompt) {
  for (const bool stdin_is_file : {false, true}) {
    SCOPED_TRACE(stdin_is_file ? "file" : "pipe");
    TempDir dir;
    const RunResult run = run_redirected(dir.path(), "", stdin_is_file);
    EXPECT_EQ(run.exit_status, 24);
    EXPECT_TRUE(is_diagnostic(run.stderr_text, kEndOfInput));
    EXPECT_NE(run.stdout_bytes.find(kTagPrompt), std::string::npos);
  }
}

TEST(Diagnostics, CtrlDAtTheTagPromptOnATerminal) {
  TempDir dir;
  PtySession session(dir.path());
  ASSERT_TRUE(session.wait_for(kTagPrompt));
  session.send("\x04");
  EXPECT_EQ(session.wait_exit(), 24);
  EXPECT_TRUE(is_diagnostic(session.stderr_text(), kEndOfInput));
}

// The program takes no options: with arguments it shows the same screen and
// ends the same way.
TEST(Diagnostics, ArgumentsAreIgnored) {
  TempDir plain_dir, argument_dir;
  PtySession plain(plain_dir.path());
  PtySession with_arguments(argument_dir.path(), {"--help", "-x", "Sum-y.rez"});
  for (PtySession* session : {&plain, &with_arguments}) {
    ASSERT_TRUE(session->wait_for(kTagPrompt));
    session->send("\x04");
    EXPECT_EQ(session->wait_exit(), 24);
  }
  EXPECT_EQ(plain.screen(), with_arguments.screen());
  EXPECT_TRUE(is_diagnostic(with_arguments.stderr_text(), kEndOfInput));
  EXPECT_FALSE(std::filesystem::exists(argument_dir.path() / "Sum-y.rez"));
}

// SIGPIPE is ignored: the write to a pipe nobody reads fails, and that is
// reported as error 38 after the system's line, instead of a silent death.
TEST(Diagnostics, ClosedOutputPipeGivesError38) {
  TempDir dir;
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  ::close(out[0]);
  const int in = ::open("/dev/null", O_RDONLY);
  const ProgramRun run = run_program({FPSUM_BINARY}, dir.path(), in, out[1]);
  ::close(out[1]);
  ::close(in);
  EXPECT_EQ(run.exit_status, 38);
  EXPECT_TRUE(is_diagnostic(run.stderr_text,
                            "forrtl: severe (38): error during write, unit -1, file CONOUT$",
                            "forrtl: Broken pipe\n"));
}

// With no standard output at all the console records are dropped and the run
// goes on: here it reaches the tag read and meets the end of the input.
TEST(Diagnostics, MissingStandardOutputDropsConsoleRecords) {
  TempDir dir;
  const int in = ::open("/dev/null", O_RDONLY);
  const ProgramRun run = run_program({FPSUM_BINARY}, dir.path(), in, -1);
  ::close(in);
  EXPECT_EQ(run.exit_status, 24);
  EXPECT_TRUE(is_diagnostic(run.stderr_text, kEndOfInput));
}

// The scenarios below need the experiment ("Introdu x: ") and the report
// file; they are skipped while the program does not have them yet.
bool program_asks_for_x(const TempDir& dir) {
  return run_redirected(dir.path(), "probe\nS\n").stdout_bytes.find("Introdu x: ") !=
         std::string::npos;
}

bool program_opens_report(const TempDir& dir) {
  (void)run_redirected(dir.path(), "probe\n");
  return std::filesystem::exists(dir.path() / "Sum-probe.rez");
}

struct NumberErrorCase {
  const char* input;
  int status;
  const char* message;
};

TEST(Diagnostics, MalformedOrUnconvertibleNumber) {
  TempDir probe;
  if (!program_asks_for_x(probe)) GTEST_SKIP() << "the program does not ask for x yet";
  constexpr NumberErrorCase kCases[] = {
      {"t\nS\nabc\n", 59, "forrtl: severe (59): list-directed I/O syntax error, unit -4, file CONIN$"},
      {"t\nS\n1e39\n", 64, "forrtl: severe (64): input conversion error, unit -4, file CONIN$"},
  };
  for (const NumberErrorCase& c : kCases) {
    SCOPED_TRACE(c.input);
    TempDir dir;
    const RunResult run = run_redirected(dir.path(), c.input);
    EXPECT_EQ(run.exit_status, c.status);
    EXPECT_TRUE(is_diagnostic(run.stderr_text, c.message));
    // The report keeps its header records, complete.
    const std::string report = dir.read_file("Sum-t.rez");
    EXPECT_FALSE(report.empty());
    EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
  }
}

TEST(Diagnostics, ReportInAMissingDirectoryGivesError29) {
  TempDir probe;
  if (!program_opens_report(probe)) GTEST_SKIP() << "the program does not open a report yet";
  TempDir dir;
  const RunResult run = run_redirected(dir.path(), "nodir/t\n");
  EXPECT_EQ(run.exit_status, 29);
  const std::string path = (std::filesystem::canonical(dir.path()) / "Sum-nodir/t.rez").string();
  EXPECT_TRUE(is_diagnostic(run.stderr_text, "forrtl: severe (29): file not found, unit 1, file " + path,
                            "forrtl: No such file or directory\n"));
}

}  // namespace
}  // namespace fpsum::e2e
