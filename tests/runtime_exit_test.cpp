// SPDX-License-Identifier: MIT
// The exit processing: units closed once, a close failure reported once as
// message 28 after every unit was closed, the exit hooks run first, and the
// operating system's line before an I/O message with an error code.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "runtime/diagnostics.hpp"
#include "runtime/exit_hooks.hpp"
#include "runtime/exit_processing.hpp"
#include "runtime/message_catalogue.hpp"
#include "runtime/startup.hpp"
#include "runtime/traceback.hpp"
#include "runtime_child_process.hpp"

namespace fpsum::runtime {
namespace {

using runtime_test::first_line;
using runtime_test::run_in_child;

// A unit on a real file that says on standard error when it is closed.
class FileUnit : public ExitClosable {
 public:
  FileUnit(int number, std::string path) : number_(number), path_(std::move(path)) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  }
  int fd() const { return fd_; }
  int close_for_exit() noexcept override {
    const std::string note = "closing " + std::to_string(number_) + "\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, note.data(), note.size());
    return ::close(fd_) == 0 ? 0 : errno;
  }
  UnitName unit_name() const noexcept override { return {number_, path_}; }

 private:
  int number_;
  std::string path_;
  int fd_ = -1;
};

std::string temp_path(const char* name) {
  return (std::string(::testing::TempDir()) + name + std::to_string(::getpid()));
}

TEST(ExitProcessing, NormalFinishClosesEachUnitOnceAndReturnsZero) {
  const auto outcome = run_in_child([] {
    FileUnit report(1, temp_path("report"));
    register_for_exit(report);
    const int status = finish();
    (void)run_exit_processing(5);  // a second closing does nothing
    ::_exit(status);
  });
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.stderr_text, "closing 1\n");
}

// The report unit's descriptor closed behind its back: every unit is still
// closed, then one message 28 with the system's text for EBADF, status 28.
TEST(ExitProcessing, CloseFailureIsReportedOnceAsMessage28) {
  const std::string path = temp_path("closed-behind");
  const auto outcome = run_in_child([&] {
    FileUnit report(1, path);
    FileUnit second(2, temp_path("second"));
    FileUnit third(3, temp_path("third"));
    register_for_exit(report);
    register_for_exit(second);
    register_for_exit(third);
    ::close(report.fd());
    ::close(third.fd());
    (void)finish();
  });
  EXPECT_EQ(outcome.exit_status, 28);
  const std::string expected = "closing 1\nclosing 2\nclosing 3\n"
                               "forrtl: Bad file descriptor\n"
                               "forrtl: severe (28): CLOSE error, unit 1, file " + path + "\r\n" +
                               std::string(kTracebackHeader);
  EXPECT_EQ(outcome.stderr_text.substr(0, expected.size()), expected);
  EXPECT_EQ(outcome.stderr_text.find("severe (28)"), outcome.stderr_text.rfind("severe (28)"));
}

// A severe message closes the units and ends with its own number; a close
// failure during that closing ends with 28 instead.
TEST(ExitProcessing, SevereMessageClosesUnitsAndACloseFailureWins) {
  const auto clean = run_in_child([] {
    FileUnit report(1, temp_path("clean"));
    register_for_exit(report);
    report_io_failure(msg::kSyntaxError, {-4, "CONIN$"}, 0);
  });
  EXPECT_EQ(clean.exit_status, 59);
  EXPECT_NE(clean.stderr_text.find("Unknown\nclosing 1\n"), std::string::npos) << clean.stderr_text;

  const auto failing = run_in_child([] {
    FileUnit report(1, temp_path("failing"));
    register_for_exit(report);
    ::close(report.fd());
    report_io_failure(msg::kSyntaxError, {-4, "CONIN$"}, 0);
  });
  EXPECT_EQ(failing.exit_status, 28);
  EXPECT_EQ(first_line(failing.stderr_text),
            "forrtl: severe (59): list-directed I/O syntax error, unit -4, file CONIN$\r\n");
  EXPECT_NE(failing.stderr_text.find("forrtl: severe (28): CLOSE error, unit 1"), std::string::npos);
}

TEST(Diagnostics, SystemLineComesBeforeTheMessage) {
  const auto outcome = run_in_child(
      [] { report_io_failure(msg::kFileNotFound, {1, "/no/such/dir/Sum-x.rez"}, ENOENT); });
  EXPECT_EQ(outcome.exit_status, 29);
  const std::string expected =
      "forrtl: No such file or directory\n"
      "forrtl: severe (29): file not found, unit 1, file /no/such/dir/Sum-x.rez\r\n" +
      std::string(kTracebackHeader);
  EXPECT_EQ(outcome.stderr_text.substr(0, expected.size()), expected);
}

void first_hook() noexcept { [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, "first hook\n", 11); }
void second_hook() noexcept { [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, "second hook\n", 12); }

// The hooks (the terminal's restoration) run before anything is written,
// latest first, and only once although the exit processing follows.
TEST(ExitHooks, RunOnceBeforeTheDiagnostic) {
  const auto outcome = run_in_child([] {
    add_exit_hook(first_hook);
    add_exit_hook(second_hook);
    report_io_failure(msg::kWriteError, {-1, "CONOUT$"}, EPIPE);
  });
  EXPECT_EQ(outcome.exit_status, 38);
  const std::string expected =
      "second hook\nfirst hook\nforrtl: Broken pipe\n"
      "forrtl: severe (38): error during write, unit -1, file CONOUT$\r\n";
  EXPECT_EQ(outcome.stderr_text.substr(0, expected.size()), expected);
  EXPECT_EQ(outcome.stderr_text.find("hook", expected.size()), std::string::npos);
}

TEST(ExitHooks, RunAtTheNormalFinishToo) {
  const auto outcome = run_in_child([] {
    add_exit_hook(first_hook);
    ::_exit(finish());
  });
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.stderr_text, "first hook\n");
}

// Memory that runs out where no unit is involved ends the run with 41.
TEST(MemoryExhaustion, UncaughtBadAllocGivesMessage41) {
  const auto outcome = run_in_child([] {
    initialise();
    // Out of the test framework's reach: nothing catches it on the way up.
    const auto allocate = [] { throw std::bad_alloc(); };
    [&]() noexcept { allocate(); }();
  });
  EXPECT_EQ(outcome.exit_status, 41);
  EXPECT_EQ(first_line(outcome.stderr_text), "forrtl: severe (41): insufficient virtual memory\r\n");
}

}  // namespace
}  // namespace fpsum::runtime
