#include "dialogue/driver.hpp"
#include "runtime/startup.hpp"

int main(int argc, char** argv) {
  // Arguments are accepted and ignored: the program takes no options.
  (void)argc;
  (void)argv;
  fpsum::runtime::initialise();
  fpsum::dialogue::run_dialogue();
  return fpsum::runtime::finish();
}
