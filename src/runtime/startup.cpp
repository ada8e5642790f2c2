// SPDX-License-Identifier: MIT
#include "runtime/startup.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "runtime/console_events.hpp"
#include "runtime/diagnostics.hpp"
#include "runtime/exit_processing.hpp"
#include "runtime/message_catalogue.hpp"
#include "runtime/processor_exceptions.hpp"
#include "runtime/termination.hpp"
#include "runtime/traceback.hpp"
#include "runtime/uncaught_exception.hpp"

namespace fpsum::runtime {
namespace {

constexpr int kConsoleInputUnit = -4;

// A standard stream the process was started without is opened on /dev/null,
// so that no file of the program can ever take its number: the report would
// otherwise receive the console records (descriptor 1) or the diagnostics
// (2), and the line reader's private pipe would become standard input (0).
// Standard input then reads end of input; output to the others is dropped.
void fill_closed_standard_streams() noexcept {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    // open() takes the lowest free number, which is `fd` itself.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

// The first instant of the process, before every other initialiser of the
// program and before main: a console event from now on is handled, however
// soon it comes, and no file takes a standard stream's number.
__attribute__((constructor(101))) void at_first_instant() {
  take_console_events();
  fill_closed_standard_streams();
}

}  // namespace

void initialise() {
  static std::atomic<bool> done{false};
  if (done.exchange(true)) return;
  // First of all, while this is the only thread: every later thread inherits
  // the mask, and the event thread alone takes the events.
  block_console_events();
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  prepare_traceback();
  install_uncaught_exception_handler();
  if (!install_processor_exception_handlers() || !start_console_event_thread()) {
    issue_diagnostic(msg::kNoVirtualMemory);
  }
}

int finish() {
  // A console event that came in while the dialogue was ending still ends
  // the run as an event: a closed terminal may well have ended the final
  // wait for a key before its hang-up signal arrived.
  defer_to_console_event(kConsoleInputUnit, 0);
  begin_termination();
  return run_exit_processing(0);
}

}  // namespace fpsum::runtime
