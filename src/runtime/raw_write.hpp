// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace fpsum::runtime {

// Writes all of `text` to standard error with the system's own write call,
// retrying short and interrupted writes. Safe inside a signal handler; a
// standard error that refuses the bytes loses them.
void write_to_stderr(std::string_view text) noexcept;

}  // namespace fpsum::runtime
