// SPDX-License-Identifier: MIT
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "console/single_key.hpp"
#include "console/terminal_mode.hpp"

namespace fpsum::console {
namespace {

constexpr unsigned char kNoKey = 255;

// Holds SIGCONT back on this thread while a poll loop lasts; the poll itself
// takes the caller's mask. A continue (the job sent to the background, or
// brought back) thus always ends the poll, even one that came just before
// it, and the loop looks at the foreground again.
class ContinuesHeldOutsidePoll {
 public:
  ContinuesHeldOutsidePoll() {
    sigset_t cont;
    sigemptyset(&cont);
    sigaddset(&cont, SIGCONT);
    ::pthread_sigmask(SIG_BLOCK, &cont, &caller_mask_);
  }
  ~ContinuesHeldOutsidePoll() { ::pthread_sigmask(SIG_SETMASK, &caller_mask_, nullptr); }
  ContinuesHeldOutsidePoll(const ContinuesHeldOutsidePoll&) = delete;
  ContinuesHeldOutsidePoll& operator=(const ContinuesHeldOutsidePoll&) = delete;
  const sigset_t& while_polling() const { return caller_mask_; }

 private:
  sigset_t caller_mask_;
};

// Polls `fd` for up to `timeout_ms` (-1: no limit), in the foreground only:
// pending keys of a job in the background belong to the shell. True when a
// read would not block: a byte is pending, or the terminal has hung up,
// failed or refuses this process, so a wait on it must end too. False on
// timeout or for a descriptor poll rejects.
bool poll_for_byte(TerminalModeChange& change, int fd, int timeout_ms) {
  const ContinuesHeldOutsidePoll held;
  const timespec no_time{0, 0};
  while (true) {
    if (!change.await_foreground()) return true;
    pollfd watched{fd, POLLIN, 0};
    const int ready = ::ppoll(&watched, 1, timeout_ms < 0 ? nullptr : &no_time, &held.while_polling());
    if (ready > 0 && !in_terminal_foreground(fd)) continue;
    if (ready > 0) return (watched.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    if (ready == 0 || errno != EINTR) return false;
  }
}

}  // namespace

unsigned char read_key_on(int fd) {
  if (fd < 0) return kNoKey;
  TerminalModeChange raw(fd, KeyInputMode::raw_key);
  // Exactly one byte: the rest of an escape sequence, and any key typed
  // ahead, stay in the terminal's queue for the next reader.
  unsigned char code = 0;
  while (true) {
    if (!raw.await_foreground()) return kNoKey;
    const ssize_t count = ::read(fd, &code, 1);
    if (count == 1) return code;
    if (count == 0 || errno != EINTR) return kNoKey;
  }
}

bool key_waiting_on(int fd) {
  if (fd < 0) return false;
  // Without line editing a lone key counts as input; in canonical mode the
  // terminal would report only a finished line.
  TerminalModeChange waiting(fd, KeyInputMode::key_wait);
  return poll_for_byte(waiting, fd, 0);
}

bool wait_for_key_on(int fd) {
  if (fd < 0) return false;
  TerminalModeChange waiting(fd, KeyInputMode::key_wait);
  return poll_for_byte(waiting, fd, -1);
}

}  // namespace fpsum::console
