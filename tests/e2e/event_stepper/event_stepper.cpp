// SPDX-License-Identifier: MIT
// Steps one interleaving of a console event and a key operation that the
// real program meets only by chance: the event thread has run the exit hooks
// and is on its way out when the dialogue thread starts its first key
// operation (so it opens the keyboard device and changes the mode only now).
//   event_stepper read   the late operation is read-key
//   event_stepper wait   the late operation is the final wait
// It starts the run-time as fpsum does, prints "ready", raises Ctrl-C on
// itself, and waits (through a unit the exit processing closes) until the
// late operation has had time to change the terminal mode before the
// process ends. Ends with the console event's status and message.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "console/single_key.hpp"
#include "runtime/exit_processing.hpp"
#include "runtime/startup.hpp"

namespace {

std::atomic<bool> ending{false};

// Whether the controlling terminal is in a key mode (not line by line).
bool terminal_in_key_mode() {
  const int fd = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  termios mode{};
  const bool key_mode = fd >= 0 && ::tcgetattr(fd, &mode) == 0 && (mode.c_lflag & ICANON) == 0;
  if (fd >= 0) ::close(fd);
  return key_mode;
}

// Closed by the exit processing, after the exit hooks ran: lets the dialogue
// thread go on, then holds the exit until that thread changed the mode, or
// for half a second when it does not.
class HoldTheExit final : public fpsum::runtime::ExitClosable {
 public:
  int close_for_exit() noexcept override {
    ending.store(true);
    const timespec pause{0, 1'000'000};
    for (int waited = 0; waited < 500 && !terminal_in_key_mode(); ++waited) ::nanosleep(&pause, nullptr);
    return 0;
  }
  fpsum::runtime::UnitName unit_name() const noexcept override { return {99, "stepper"}; }
};

}  // namespace

int main(int argc, char** argv) {
  fpsum::runtime::initialise();
  static HoldTheExit hold;
  fpsum::runtime::register_for_exit(hold);
  const bool wait = argc > 1 && std::strcmp(argv[1], "wait") == 0;
  (void)!::write(STDOUT_FILENO, "ready\r\n", 7);
  ::kill(::getpid(), SIGINT);
  const timespec pause{0, 1'000'000};
  while (!ending.load()) ::nanosleep(&pause, nullptr);
  if (wait) {
    fpsum::console::wait_for_key();
  } else {
    (void)fpsum::console::read_key();
  }
  for (;;) ::pause();  // the event thread ends the process
}
