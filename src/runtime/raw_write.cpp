// SPDX-License-Identifier: MIT
#include "runtime/raw_write.hpp"

#include <unistd.h>

#include <cerrno>

namespace fpsum::runtime {

void write_to_stderr(std::string_view text) noexcept {
  // Restored at the end, so a signal handler calling this leaves the interrupted code's errno
  // untouched.
  const int saved_errno = errno;
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    // A zero-byte write or any other error stops the loop and the rest of the text is lost.
    if (written <= 0) break;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  errno = saved_errno;
}

}  // namespace fpsum::runtime
