// SPDX-License-Identifier: MIT
#pragma once

// Checks shared by the diagnostics and signals scenarios: the shape of a
// diagnostic on standard error, and a plain way to run a program with chosen
// standard streams.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fpsum::e2e {

inline constexpr std::string_view kHeaderLine =
    "Image              PC        Routine            Line        Source             ";

// `stderr_text` is `before` (the operating system's line, if any), the
// message line ended by CR LF, the traceback header, and one or more frame
// lines: image cut to 17, 8 upper-case hexadecimal digits, "Unknown" for
// routine, line and source. The last line may be cut short.
inline ::testing::AssertionResult is_diagnostic(const std::string& stderr_text,
                                                std::string_view message_line,
                                                std::string_view before = "") {
  const std::string head = std::string(before) + std::string(message_line) + "\r\n" +
                           std::string(kHeaderLine) + "\n";
  if (stderr_text.rfind(head, 0) != 0) {
    return ::testing::AssertionFailure() << "standard error starts otherwise:\n" << stderr_text;
  }
  static const std::regex frame(R"([^\n]{17}  [0-9A-F]{8}  Unknown {15}Unknown  Unknown)");
  std::istringstream lines(stderr_text.substr(head.size()));
  std::string line;
  int frames = 0;
  while (std::getline(lines, line)) {
    // A traceback cut at the end of the diagnostic buffer ends mid-line.
    if (lines.eof() && frames > 0) break;
    if (!std::regex_match(line, frame)) {
      return ::testing::AssertionFailure() << "not a frame line: \"" << line << "\" in\n" << stderr_text;
    }
    ++frames;
  }
  if (frames == 0) return ::testing::AssertionFailure() << "no frame lines:\n" << stderr_text;
  return ::testing::AssertionSuccess();
}

// The console signals, the exit status and the message line of each.
struct ConsoleSignal {
  int signo;
  int status;
  const char* message;
};
inline constexpr ConsoleSignal kConsoleSignals[] = {
    {SIGINT, 0, "forrtl: error (200): program aborting due to control-C event"},
    {SIGQUIT, 1, "forrtl: error (200): program aborting due to control-BREAK event"},
    {SIGHUP, 2, "forrtl: error (200): program aborting due to window-CLOSE event"},
};

struct ProgramRun {
  int exit_status = -1;  // -1 when it did not exit normally
  std::string stderr_text;
};

// Runs `argv` in `cwd` with the given descriptors as standard input and
// output (-1 leaves the descriptor closed) and standard error captured.
inline ProgramRun run_program(const std::vector<std::string>& argv, const std::string& cwd,
                              int stdin_fd, int stdout_fd) {
  int err[2];
  if (::pipe2(err, O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::dup2(err[1], STDERR_FILENO);
    if (stdin_fd >= 0) ::dup2(stdin_fd, STDIN_FILENO); else ::close(STDIN_FILENO);
    if (stdout_fd >= 0) ::dup2(stdout_fd, STDOUT_FILENO); else ::close(STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(err[1]);
  ProgramRun run;
  char chunk[4096];
  // Bounded: a program that never ends fails the test instead of hanging it.
  pollfd ready{err[0], POLLIN, 0};
  bool timed_out = true;
  while (::poll(&ready, 1, 10000) > 0) {
    const ssize_t count = ::read(err[0], chunk, sizeof chunk);
    if (count <= 0) {
      timed_out = false;
      break;
    }
    run.stderr_text.append(chunk, static_cast<std::size_t>(count));
  }
  ::close(err[0]);
  if (timed_out) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (timed_out) return run;
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  return run;
}

}  // namespace fpsum::e2e
