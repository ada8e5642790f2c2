#pragma once

#include "runtime/diagnostics.hpp"

namespace fpsum::runtime {

// A unit that the exit processing must close (the report file).
class ExitClosable {
 public:
  virtual ~ExitClosable() = default;
  // Closes the unit's file; returns 0 or the errno of the failed close.
  virtual int close_for_exit() noexcept = 0;
  virtual UnitName unit_name() const noexcept = 0;
};

void register_for_exit(ExitClosable& unit);
void unregister_for_exit(ExitClosable& unit);

// Closes every registered unit, once per process. A failed close is reported
// as message 28 (once); the result is the exit status that follows from the
// closing: `status` when every close worked, else 28.
int run_exit_processing(int status) noexcept;

// Runs the exit processing and ends the process with the resulting status.
[[noreturn]] void exit_process(int status) noexcept;

}  // namespace fpsum::runtime
