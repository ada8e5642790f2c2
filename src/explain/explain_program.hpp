// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace fpsum::explain {

// The whole companion program: reads the arguments after the program name,
// sets the floating-point mode and does what they ask. Returns the exit
// status: 0 success, 1 bad input (or a failed read or write), 2 bad usage.
int run_program(const std::vector<std::string>& arguments);

}  // namespace fpsum::explain
