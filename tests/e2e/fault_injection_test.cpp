// SPDX-License-Identifier: MIT
// Faults injected into the real program from outside: a file-size limit on
// the report, standard input ending inside a line, report paths the user may
// not write or the file system rejects, 100 MB lines, and the ending signals
// during each wait of the dialogue. Whatever the fault, the records completed
// before it stay whole in the report and the terminal gets its mode back.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "diagnostic_checks.hpp"
#include "harness.hpp"

namespace fpsum::e2e {
namespace {


// One single-precision experiment and the report it leaves.
constexpr std::string_view kOneExperiment = "t\nS\n1e8\n0\n";
constexpr std::string_view kHeader = "sum   = x +a -x\r\nsum_1 = x -x +a;\r\n";
constexpr std::string_view kSection =
    "\r\n * Precizie simpla (24 biti):\r\n   -------------------------\r\n"
    " x =  1.0000000E+08\r\n a =   8.000000    \r\n (a =ulp)\r\n\r\n"
    " sum =   8.000000    \r\n sum_1 =   8.000000    \r\n (x+a:   1.0000001E+08 )\r\n";

std::string whole_report() { return std::string(kHeader) + std::string(kSection); }

// The full path the program names in diagnostics for `name` in `dir`.
std::string full_path(const TempDir& dir, std::string_view name) {
  return (std::filesystem::canonical(dir.path()) / name).string();
}

std::string write_error(const TempDir& dir, std::string_view name) {
  return "forrtl: severe (38): error during write, unit 1, file " + full_path(dir, name);
}

// ---- The report under a file-size limit ----

// The longest prefix of `bytes` made of whole CR LF records and at most `limit` long.
std::string whole_records_within(const std::string& bytes, std::size_t limit) {
  std::size_t kept = 0;
  for (std::size_t end = bytes.find("\r\n"); end != std::string::npos && end + 2 <= limit;
       end = bytes.find("\r\n", end + 2)) {
    kept = end + 2;
  }
  return bytes.substr(0, kept);
}

TEST(FileSizeLimit, RefusedWriteGivesError38AndTheReportKeepsItsWholeRecords) {
  const std::string report = whole_report();
  // Where the record " x =  1.0000000E+08" begins.
  const long x_record = static_cast<long>(report.find(" x ="));
  struct Case {
    const char* name;
    long limit;
    bool signal_ignored;
  };
  const Case cases[] = {
      {"nothing fits", 0, true},
      {"the limit cuts the first record", 5, true},
      {"the limit falls between two records", x_record, true},
      {"the limit cuts a number field", x_record + 12, true},
      {"SIGXFSZ at its default action", x_record + 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    RunOptions options;
    options.file_size_limit = c.limit;
    options.file_size_signal_ignored = c.signal_ignored;
    const RunResult run = run_redirected(dir.path(), kOneExperiment, options);
    EXPECT_EQ(run.exit_status, 38);
    EXPECT_TRUE(is_diagnostic(run.stderr_text, write_error(dir, "Sum-t.rez"), "forrtl: File too large\n"));
    // Every record that fits is there, and no piece of the one that did not.
    EXPECT_EQ(dir.read_file("Sum-t.rez"), whole_records_within(report, static_cast<std::size_t>(c.limit)));
  }
}

// Standard output redirected to a file meets the limit first, in the banner.
TEST(FileSizeLimit, StandardOutputFileGivesError38ForTheConsole) {
  TempDir reference;
  const std::string console = run_redirected(reference.path(), kOneExperiment).stdout_bytes;
  constexpr long kLimit = 50;
  TempDir dir;
  RunOptions options;
  options.stdout_is_file = true;
  options.file_size_limit = kLimit;
  const RunResult run = run_redirected(dir.path(), kOneExperiment, options);
  EXPECT_EQ(run.exit_status, 38);
  EXPECT_TRUE(is_diagnostic(run.stderr_text, "forrtl: severe (38): error during write, unit -1, file CONOUT$",
                            "forrtl: File too large\n"));
  EXPECT_EQ(run.stdout_bytes, whole_records_within(console, kLimit));
}

// ---- Standard input that ends inside a line ----

TEST(InputEndsInsideALine, TheLastLineCountsAndTheNextReadGivesError24) {
  struct Case {
    const char* input;
    const char* report_name;
    int status;
    std::string report;
  };
  const Case cases[] = {
      {"abc", "Sum-abc.rez", 24, std::string(kHeader)},
      {"t\nS\n1e8", "Sum-t.rez", 24, std::string(kHeader)},
      {"t\nS\n1e8\n0", "Sum-t.rez", 0, whole_report()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    TempDir dir;
    const RunResult run = run_redirected(dir.path(), c.input);
    EXPECT_EQ(run.exit_status, c.status);
    if (c.status == 24) {
      EXPECT_TRUE(is_diagnostic(run.stderr_text,
                                "forrtl: severe (24): end-of-file during read, unit -4, file CONIN$"));
    }
    EXPECT_EQ(dir.read_file(c.report_name), c.report);
  }
}

// Ctrl-D inside a line hands over the typed part; a second Ctrl-D ends the
// input, and the part counts as the tag.
TEST(InputEndsInsideALine, CtrlDInsideTheTagOnATerminal) {
  TempDir dir;
  PtySession session(dir.path());
  ASSERT_TRUE(session.wait_for(kTagPrompt));
  session.send("abc\x04");
  session.send("\x04");
  ASSERT_TRUE(session.wait_for("cvadrupla): ")) << session.screen();
  session.send("\x04");
  EXPECT_EQ(session.wait_exit(), 24);
  EXPECT_EQ(dir.read_file("Sum-abc.rez"), kHeader);
}

// ---- Report paths that are refused ----

// The fixtures belong to the test; the program runs unprivileged, so that
// the permissions bind it even when the tests run as root.
TEST(RefusedReportPath, EachRefusalHasItsMessageAndChangesNothing) {
  struct Case {
    const char* name;
    std::string tag;
    int status;
    std::string message_start;
    std::string report_name;  // relative, as the message names it
    const char* system_line;
  };
  const Case cases[] = {
      {"symbolic link into a directory nobody may write", "link/t", 9,
       "forrtl: severe (9): permission to access file denied, unit 1, file ", "Sum-link/t.rez",
       "forrtl: Permission denied\n"},
      {"read-only report", "ro", 47, "forrtl: severe (47): write to READONLY file, unit 1, file ", "Sum-ro.rez", ""},
      {"directory in the way", "d", 30, "forrtl: severe (30): open failure, unit 1, file ", "Sum-d.rez",
       "forrtl: Is a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);  // open to the unprivileged program, not writable by it
    std::filesystem::create_directory(dir.path() / "locked");
    ::chmod((dir.path() / "locked").c_str(), 0555);
    std::filesystem::create_directory_symlink("locked", dir.path() / "Sum-link");
    dir.write_file("Sum-ro.rez", "old report\r\n");
    ::chmod((dir.path() / "Sum-ro.rez").c_str(), 0444);
    std::filesystem::create_directory(dir.path() / "Sum-d.rez");

    RunOptions options;
    options.unprivileged = true;
    const RunResult run = run_redirected(dir.path(), c.tag + "\nS\n1\n1\n", options);
    if (run.exit_status == kCannotDropPrivileges) GTEST_SKIP() << "cannot run the program unprivileged";
    EXPECT_EQ(run.exit_status, c.status);
    EXPECT_TRUE(is_diagnostic(run.stderr_text, c.message_start + full_path(dir, c.report_name), c.system_line));
    EXPECT_EQ(dir.read_file("Sum-ro.rez"), "old report\r\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "locked"));
  }
}

TEST(RefusedReportPath, NulByteInTheTagGivesError43AndNoFile) {
  TempDir dir;
  const RunResult run = run_redirected(dir.path(), std::string("a\0b\nS\n1\n1\n", 10));
  EXPECT_EQ(run.exit_status, 43);
  const std::string message =
      "forrtl: severe (43): file name specification error, unit 1, file " +
      full_path(dir, std::string("Sum-a\0b.rez", 11));
  EXPECT_TRUE(is_diagnostic(run.stderr_text, message));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// ---- 100 MB lines ----

TEST(HugeLine, HundredMegabyteLinesAreReadWhole) {
  constexpr std::size_t kHundredMegabytes = 100'000'000;
  struct Case {
    const char* name;
    const char* before;  // the input up to the huge line
    char filler;         // the huge line's 100 MB
    const char* after;   // the end of the huge line and the rest
    bool stdin_is_file;
    std::string report_name;
  };
  const Case cases[] = {
      // Only the tag's first 80 characters name the report.
      {"tag from a pipe", "", 'T', "\nS\n1e8\n0\n", false, "Sum-" + std::string(80, 'T') + ".rez"},
      // Blanks before a number are separators, however many.
      {"x after 100 MB of blanks, from a file", "t\nS\n", ' ', "1e8\n0\n", true, "Sum-t.rez"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    RunOptions options;
    options.stdin_is_file = c.stdin_is_file;
    options.timeout = 30s;
    std::string input = c.before;
    input.append(kHundredMegabytes, c.filler);
    input += c.after;
    const RunResult run = run_redirected(dir.path(), input, options);
    EXPECT_EQ(run.exit_status, 0) << run.stderr_text;
    EXPECT_EQ(dir.read_file(c.report_name), whole_report());
  }
}

// ---- Ending signals during each wait ----

enum class Wait { tag, number, repeat_key, final_key };

// Leads the dialogue to `wait` with the experiment of kOneExperiment; at a
// line prompt a part of the answer is typed, so the read is mid-line.
::testing::AssertionResult reach(PtySession& session, Wait wait) {
  if (!session.wait_for(kTagPrompt)) return ::testing::AssertionFailure() << "no tag prompt";
  if (wait == Wait::tag) {
    session.send("half a t");
    return ::testing::AssertionSuccess();
  }
  session.type_line("t");
  session.type_line("S");
  if (!session.wait_for(kXPrompt)) return ::testing::AssertionFailure() << "no x prompt";
  if (wait == Wait::number) {
    session.send("1e");
    return ::testing::AssertionSuccess();
  }
  session.type_line("1e8");
  if (!session.wait_for(kAPrompt)) return ::testing::AssertionFailure() << "no a prompt";
  session.type_line("0");
  if (!session.wait_for(kRepeatPrompt) || !session.wait_for_raw_mode()) {
    return ::testing::AssertionFailure() << "no key read at the repeat prompt";
  }
  if (wait == Wait::repeat_key) return ::testing::AssertionSuccess();
  session.send("n");
  if (!session.wait_for(kFinalPrompt) || !session.wait_for_raw_mode()) {
    return ::testing::AssertionFailure() << "no final wait";
  }
  return ::testing::AssertionSuccess();
}

// The report as each wait finds it: nothing before the tag, the header while
// x is awaited, the whole experiment after it.
std::string report_at(Wait wait) {
  switch (wait) {
    case Wait::tag: return "";
    case Wait::number: return std::string(kHeader);
    case Wait::repeat_key:
    case Wait::final_key: return whole_report();
  }
  return "";
}

struct SignalCase {
  const char* name;
  Wait wait;
  int signo;  // 0: the terminal is closed instead
};

// What each signal does: the console events end the run with message 200
// and their status; SIGTERM ends it at the default action, silently.
struct SignalEffect {
  int status;
  const char* message;  // nullptr: nothing on standard error
};

SignalEffect effect_of(int signo) {
  switch (signo) {
    case SIGINT: return {0, "forrtl: error (200): program aborting due to control-C event"};
    case SIGQUIT: return {1, "forrtl: error (200): program aborting due to control-BREAK event"};
    case SIGTERM: return {-(128 + SIGTERM), nullptr};
    default: return {2, "forrtl: error (200): program aborting due to window-CLOSE event"};
  }
}

// The combinations not already driven by the console-event and single-key
// scenarios: signals sent with kill at every wait, and the terminal closed
// while a key is read.
TEST(SignalDuringAWait, EndsTheRunKeepsTheReportAndRestoresTheTerminal) {
  const SignalCase cases[] = {
      {"SIGQUIT at the tag", Wait::tag, SIGQUIT},
      {"SIGHUP at the tag", Wait::tag, SIGHUP},
      {"SIGTERM at the tag", Wait::tag, SIGTERM},
      {"SIGQUIT at x", Wait::number, SIGQUIT},
      {"SIGHUP at x", Wait::number, SIGHUP},
      {"SIGTERM at x", Wait::number, SIGTERM},
      {"SIGINT at the repeat key", Wait::repeat_key, SIGINT},
      {"SIGQUIT at the repeat key", Wait::repeat_key, SIGQUIT},
      {"SIGHUP at the repeat key", Wait::repeat_key, SIGHUP},
      {"SIGTERM at the repeat key", Wait::repeat_key, SIGTERM},
      {"terminal closed at the repeat key", Wait::repeat_key, 0},
      {"SIGQUIT in the final wait", Wait::final_key, SIGQUIT},
      {"SIGHUP in the final wait", Wait::final_key, SIGHUP},
      {"SIGTERM in the final wait", Wait::final_key, SIGTERM},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    PtySession session(dir.path());
    const termios before = session.terminal_mode();
    ASSERT_TRUE(reach(session, c.wait)) << session.screen();
    const HeldTerminal terminal(session.pid());
    if (c.signo == 0) {
      session.hang_up();
    } else {
      session.signal(c.signo);
    }
    const SignalEffect effect = effect_of(c.signo);
    EXPECT_EQ(session.wait_exit(), effect.status);
    if (effect.message == nullptr) {
      EXPECT_EQ(session.stderr_text(), "");
    } else {
      EXPECT_TRUE(is_diagnostic(session.stderr_text(), effect.message));
    }
    EXPECT_EQ(dir.read_file("Sum-t.rez"), report_at(c.wait));
    if (c.signo != 0) {
      ASSERT_TRUE(terminal.is_open());
      EXPECT_TRUE(same_mode(terminal.mode(), before));
    }
  }
}

}  // namespace
}  // namespace fpsum::e2e
