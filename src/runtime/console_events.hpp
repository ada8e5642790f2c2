// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace fpsum::runtime {

// A console event: the signal that carries it, the text put into message 200
// and the exit status that ends the run.
struct ConsoleEvent {
  int signal;
  std::string_view text;
  int exit_status;
};

// The console event carried by `signal`, or nullptr.
const ConsoleEvent* find_console_event(int signal);

// Takes the console events in hand at the first instant of the process,
// before any other thread exists: blocks their signals, then lets the ones
// inherited as ignored stay ignored (they are never handled, and a hang-up
// that is ignored ends the run through the failed terminal read). Runs once;
// later calls do nothing. Async-signal-safe.
void take_console_events() noexcept;

// Blocks the console-event signals in the calling thread; every thread
// started afterwards inherits the mask, so only the event thread, which
// waits for them, ever receives them. Called at start-up before any other
// thread exists.
void block_console_events();

// Starts the thread that waits for the console events; false when it cannot
// be started.
bool start_console_event_thread();

// Ends the run for `event`: message 200 with the event's text and the
// traceback of the calling thread, the exit processing, and the event's exit
// status. Waits first for a record being written to be complete.
[[noreturn]] void end_run_for_console_event(const ConsoleEvent& event);

// Called by an I/O failure before it reports anything. When a console event
// has arrived it ends the run, not the failure: the calling thread waits for
// good. A console unit whose terminal hung up (errno EIO, or a terminal that
// now reports EIO) waits a moment for the hang-up signal that follows.
void defer_to_console_event(int unit_number, int os_error) noexcept;

}  // namespace fpsum::runtime
