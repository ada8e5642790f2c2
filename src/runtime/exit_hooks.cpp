// SPDX-License-Identifier: MIT
#include "runtime/exit_hooks.hpp"

#include <array>
#include <atomic>

namespace fpsum::runtime {
namespace {

using Hook = void (*)() noexcept;

// A fixed table, so that running the hooks from a signal handler needs no
// lock and no heap. A slot is filled before the count covers it; hooks are
// added by the dialogue thread only.
constexpr int kMaxHooks = 8;
std::array<std::atomic<Hook>, kMaxHooks> hooks{};
std::atomic<int> hook_count{0};
std::atomic<bool> hooks_ran{false};

}  // namespace

void add_exit_hook(Hook hook) {
  const int count = hook_count.load();
  if (count >= kMaxHooks || hook == nullptr) return;
  hooks[static_cast<std::size_t>(count)].store(hook);
  hook_count.store(count + 1);
  // The ending may have begun on another thread after the count was read
  // there: the hook then runs here, now. With sequentially consistent
  // atomics either that thread sees the new count or this one sees the flag,
  // so a hook never misses an ending (at worst it runs twice).
  if (hooks_ran.load()) hook();
}

void run_exit_hooks() noexcept {
  if (hooks_ran.exchange(true)) return;
  for (int i = hook_count.load(); i > 0; --i) {
    const Hook hook = hooks[static_cast<std::size_t>(i - 1)].load();
    if (hook != nullptr) hook();
  }
}

}  // namespace fpsum::runtime
