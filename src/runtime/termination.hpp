#pragma once

namespace fpsum::runtime {

// The process ends through exactly one thread. The first thread to claim the
// termination owns it (and may claim it again, as the exit processing does
// when it reports a close failure); any other thread that claims it later
// blocks for good, since the owner is about to end the process.
// Async-signal-safe.
void claim_termination() noexcept;

// Claims the termination, then runs the exit hooks (which put the terminal
// back in order before anything is written to it). Async-signal-safe.
void begin_termination() noexcept;

// Whether the calling thread owns the termination.
bool termination_is_mine() noexcept;

// Waits until the owner of the termination ends the process.
[[noreturn]] void block_until_process_ends() noexcept;

}  // namespace fpsum::runtime
