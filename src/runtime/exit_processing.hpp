// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/diagnostics.hpp"

namespace fpsum::runtime {

// A unit that the exit processing must close (the report file).
class ExitClosable {
 public:
  virtual ~ExitClosable() = default;
  // Closes the unit's file; returns 0 or the errno of the failed close.
  // Called from the exit processing, which may run inside a signal handler:
  // it must be async-signal-safe (close(2) and the like).
  virtual int close_for_exit() noexcept = 0;
  virtual UnitName unit_name() const noexcept = 0;
};

// At most 16 units may be registered at a time; one more ends the run with
// message 41.
void register_for_exit(ExitClosable& unit);
void unregister_for_exit(ExitClosable& unit);

// Runs the exit hooks, then closes every registered unit, once per process. When a close fails, the others are still
// closed and then the first failure is reported as message 28, which ends the
// process with status 28. Otherwise returns `status`. Async-signal-safe as
// long as the units' close_for_exit() are.
int run_exit_processing(int status) noexcept;

// Runs the exit processing and ends the process with the resulting status.
[[noreturn]] void exit_process(int status) noexcept;

}  // namespace fpsum::runtime
