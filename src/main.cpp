// SPDX-License-Identifier: MIT
#include "dialogue/driver.hpp"
#include "fpkernel/fp_mode.hpp"
#include "runtime/startup.hpp"

int main(int argc, char** argv) {
  // Arguments are accepted and ignored: the program takes no options.
  (void)argc;
  (void)argv;
  // First, while this is the only thread: console events are routed to the
  // run-time's own handler thread.
  fpsum::runtime::initialise();
  fpsum::fpmode::set_startup_mode();
  fpsum::dialogue::run_dialogue();
  return fpsum::runtime::finish();
}
