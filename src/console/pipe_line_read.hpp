// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace fpsum::console {

// Returned by read_pipe_through_line when `fd` is not a pipe it can look into.
inline constexpr long kPipeNotPeekable = -2;

// Reads from the pipe `fd` into `at` at most `space` bytes, and never a byte
// beyond the first line feed, in a handful of calls however long the line:
// the bytes waiting in the pipe are copied without being taken (tee), the
// copy shows where the line ends, and exactly that many bytes are then read.
// So a shared input stays where the next reader expects it, as with a read of
// one byte per call, without one call per byte. Blocks like read() until
// bytes arrive. Returns the count, 0 at end of input, -1 with errno set, or
// kPipeNotPeekable (nothing read) when `fd` is no pipe: the caller then
// reads one byte per call.
long read_pipe_through_line(int fd, char* at, std::size_t space);

}  // namespace fpsum::console
