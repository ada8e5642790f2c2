// SPDX-License-Identifier: MIT
#include <string>
#include <vector>

#include "explain/explain_program.hpp"

// Passes run_program the arguments after the program name and returns its status.
int main(int argc, char** argv) {
  return fpsum::explain::run_program(std::vector<std::string>(argv + 1, argv + argc));
}
