// SPDX-License-Identifier: MIT
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/single_key.hpp"
#include "console/terminal_mode.hpp"

namespace fpsum::console {
namespace {

constexpr unsigned char kNoKey = 255;

// Polls `fd` for up to `timeout_ms` (-1: no limit). True when a read would
// not block: a byte is pending, or the terminal has hung up or failed, so a
// wait on it must end too. False on timeout or for a descriptor poll rejects.
bool poll_for_byte(int fd, int timeout_ms) {
  pollfd watched{fd, POLLIN, 0};
  while (true) {
    const int ready = ::poll(&watched, 1, timeout_ms);
    if (ready > 0) return (watched.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    if (ready == 0 || errno != EINTR) return false;
  }
}

}  // namespace

unsigned char read_key_on(int fd) {
  if (fd < 0) return kNoKey;
  const TerminalModeChange raw(fd, KeyInputMode::raw_key);
  // Exactly one byte: the rest of an escape sequence, and any key typed
  // ahead, stay in the terminal's queue for the next reader.
  unsigned char code = 0;
  while (true) {
    const ssize_t count = ::read(fd, &code, 1);
    if (count == 1) return code;
    if (count == 0 || errno != EINTR) return kNoKey;
  }
}

bool key_waiting_on(int fd) {
  if (fd < 0) return false;
  // Without line editing a lone key counts as input; in canonical mode the
  // terminal would report only a finished line.
  const TerminalModeChange waiting(fd, KeyInputMode::key_wait);
  return poll_for_byte(fd, 0);
}

bool wait_for_key_on(int fd) {
  if (fd < 0) return false;
  const TerminalModeChange waiting(fd, KeyInputMode::key_wait);
  return poll_for_byte(fd, -1);
}

}  // namespace fpsum::console
