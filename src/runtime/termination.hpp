// SPDX-License-Identifier: MIT
#pragma once

// How the process ends. Read this first; the pieces live in the files named.
//
// Every path claims the termination (below), so exactly one thread ends the
// process; a second thread that tries blocks for good. Then, always in this
// order:
//   1. the exit hooks run (exit_hooks.hpp): the terminal is put back in the
//      mode it was found in, before anything is written to it (a hook
//      added after that runs at once, so no mode change can start late);
//   2. the diagnostic, if any, goes to standard error with its traceback;
//   3. the exit processing (exit_processing.hpp) closes every registered unit
//      (the report file; records already written stay in it);
//   4. the process ends with its status.
//
// Who starts it, on each path:
//   normal end       main -> finish() (startup.hpp): status 0, or 28 when the
//                    report cannot be closed. An event already on its way
//                    takes over instead.
//   severe error     report_io_failure / issue_diagnostic (diagnostics.hpp):
//                    the message number is the status. When a console event
//                    has arrived, the event ends the run, not the error.
//   console event    the event thread (console_events.hpp) on an interrupt,
//                    quit or hang-up signal: it waits for a record being
//                    written to be complete (record_lock.hpp), then message
//                    200 and status 0, 1 or 2.
//   processor        the signal handler on the faulting thread
//   exception        (processor_exceptions.hpp): the exception's message.

namespace fpsum::runtime {

// The process ends through exactly one thread. The first thread to claim the
// termination owns it (and may claim it again, as the exit processing does
// when it reports a close failure); any other thread that claims it later
// blocks for good, since the owner is about to end the process.
// Async-signal-safe.
void claim_termination() noexcept;

// Claims the termination, then runs the exit hooks (which put the terminal
// back in order before anything is written to it). Async-signal-safe.
void begin_termination() noexcept;

// Whether the calling thread owns the termination.
bool termination_is_mine() noexcept;

// Waits until the owner of the termination ends the process.
[[noreturn]] void block_until_process_ends() noexcept;

}  // namespace fpsum::runtime
