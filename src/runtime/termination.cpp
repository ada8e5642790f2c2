// SPDX-License-Identifier: MIT
#include "runtime/termination.hpp"

#include <unistd.h>

#include <atomic>

#include "runtime/exit_hooks.hpp"

namespace fpsum::runtime {
namespace {

// The kernel's id of the owning thread (gettid is a plain system call, safe
// in a signal handler, unlike most thread-library queries); 0 while unowned.
std::atomic<pid_t> termination_owner{0};

}  // namespace

void claim_termination() noexcept {
  pid_t expected = 0;
  const pid_t self = ::gettid();
  if (termination_owner.compare_exchange_strong(expected, self) || expected == self) return;
  block_until_process_ends();
}

void begin_termination() noexcept {
  claim_termination();
  run_exit_hooks();
}

bool termination_is_mine() noexcept { return termination_owner.load() == ::gettid(); }

void block_until_process_ends() noexcept {
  for (;;) ::pause();
}

}  // namespace fpsum::runtime
