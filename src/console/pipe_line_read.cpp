// SPDX-License-Identifier: MIT
#include "console/pipe_line_read.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fpsum::console {
namespace {

// The private pipe that receives the copies; made on first use and kept
// empty between calls. Only the one console input reads through it.
int g_copy_pipe[2] = {-1, -1};
bool g_copy_impossible = false;

bool copy_pipe_ready() {
  if (g_copy_pipe[0] >= 0) return true;
  if (!g_copy_impossible && ::pipe2(g_copy_pipe, O_CLOEXEC) != 0) g_copy_impossible = true;
  return !g_copy_impossible;
}

// Reads exactly `count` bytes that `fd` is known to hold; false on failure.
bool read_exactly(int fd, char* at, std::size_t count) {
  while (count > 0) {
    const ssize_t got = ::read(fd, at, count);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

long read_pipe_through_line(int fd, char* at, std::size_t space) {
  if (!copy_pipe_ready()) return kPipeNotPeekable;
  const ssize_t copied = ::tee(fd, g_copy_pipe[1], space, 0);
  if (copied < 0) {
    if (errno != EINVAL) return -1;
    g_copy_impossible = true;  // not a pipe: it never will be
    return kPipeNotPeekable;
  }
  if (copied == 0) return 0;
  const std::size_t available = static_cast<std::size_t>(copied);
  // Emptying the private pipe is what keeps it ready for the next call.
  if (!read_exactly(g_copy_pipe[0], at, available)) return -1;
  const void* line_feed = std::memchr(at, '\n', available);
  const std::size_t wanted =
      line_feed == nullptr ? available : static_cast<std::size_t>(static_cast<const char*>(line_feed) - at) + 1;
  // The same bytes again, now taken from the input itself.
  if (!read_exactly(fd, at, wanted)) return -1;
  return static_cast<long>(wanted);
}

}  // namespace fpsum::console
