// SPDX-License-Identifier: MIT
#pragma once

// Runs a piece of the run-time in a forked child, because the interesting
// paths end the process; collects the child's standard error and status.

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace fpsum::runtime_test {

struct ChildOutcome {
  int exit_status = -1;  // -1 when the child did not exit normally
  std::string stderr_text;
};

// Runs `body` in a child whose standard error is captured. A body that
// returns ends the child with status `returned_status`.
template <class Body>
ChildOutcome run_in_child(Body&& body, int returned_status = 99) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::dup2(fds[1], STDERR_FILENO);
    body();
    ::_exit(returned_status);
  }
  ::close(fds[1]);
  ChildOutcome outcome;
  char chunk[4096];
  ssize_t count = 0;
  while ((count = ::read(fds[0], chunk, sizeof chunk)) > 0) {
    outcome.stderr_text.append(chunk, static_cast<std::size_t>(count));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
  return outcome;
}

// The first line of `text`, with its line end.
inline std::string first_line(const std::string& text) {
  return text.substr(0, text.find('\n') + 1);
}

}  // namespace fpsum::runtime_test
