// SPDX-License-Identifier: MIT
#pragma once

// SliceThread, the thread a slice of a batch block runs on: std::thread
// where the build has threads; in a build without them (WebAssembly) the
// stand-in of slice_thread_inline.hpp, which runs the slice at once.

#if defined(__wasm__)
#include "explain/slice_thread_inline.hpp"
#else
#include <thread>

namespace fpsum::explain {
using SliceThread = std::thread;
}  // namespace fpsum::explain
#endif
