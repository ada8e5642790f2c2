#include "runtime/startup.hpp"

#include "runtime/exit_processing.hpp"

namespace fpsum::runtime {

void initialise() {}

int finish() { return run_exit_processing(0); }

}  // namespace fpsum::runtime
