// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <unistd.h>

#include "console/single_key.hpp"

namespace fpsum::console {
namespace {

// The keyboard device: the controlling terminal, independent of standard
// input. -1 when the process has none (started by a script or a service).
int open_keyboard_device() {
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) fd = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  return fd;
}

// Opened on first use and kept open for the rest of the run. A process
// cannot gain a controlling terminal later, so a failure is final too.
int keyboard_device() {
  static const int fd = open_keyboard_device();
  return fd;
}

}  // namespace

unsigned char read_key() { return read_key_on(keyboard_device()); }

bool key_waiting() { return key_waiting_on(keyboard_device()); }

void wait_for_key() { (void)wait_for_key_on(keyboard_device()); }

}  // namespace fpsum::console
