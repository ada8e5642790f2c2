// SPDX-License-Identifier: MIT
#pragma once

namespace fpsum::runtime {

// Registers `hook` to run when the process ends through the run-time: the
// normal finish, a severe diagnostic, a console event or a processor
// exception. Hooks run once, first of all (before the diagnostic is written
// and before units are closed), most recently added first. A hook must be
// async-signal-safe and must tolerate running after its own clean-up already
// happened (for instance restoring a terminal mode that is already restored).
// A hook added after the hooks have run (the ending began meanwhile on
// another thread) runs at once, in the adding thread, before this returns.
// At most 8 hooks; further ones are ignored. Called from the dialogue thread.
void add_exit_hook(void (*hook)() noexcept);

// Runs the registered hooks, once per process. Async-signal-safe.
void run_exit_hooks() noexcept;

}  // namespace fpsum::runtime
