// SPDX-License-Identifier: MIT
#pragma once

namespace fpsum::runtime {

// Installs the handler for an exception that nothing caught. Memory that
// ran out where no unit was involved (std::bad_alloc reaching the top)
// ends the run with message 41, "insufficient virtual memory"; any other
// exception aborts, which the processor-exception handler reports.
void install_uncaught_exception_handler();

}  // namespace fpsum::runtime
