#include "runtime/startup.hpp"

#include <signal.h>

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

void initialise() {
  static std::atomic<bool> done{false};
  if (done.exchange(true)) return;
  // First of all, while this is the only thread: every later thread inherits
  // the mask, and the event thread alone takes the events.
  block_console_events();
  ::signal(SIGPIPE, SIG_IGN);
  prepare_traceback();
  install_uncaught_exception_handler();
  if (!install_processor_exception_handlers() || !start_console_event_thread()) {
    issue_diagnostic(msg::kNoVirtualMemory);
  }
}

int finish() {
  begin_termination();
  return run_exit_processing(0);
}

}  // namespace fpsum::runtime
