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
namespace {

constexpr int kConsoleInputUnit = -4;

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
