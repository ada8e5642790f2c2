// SPDX-License-Identifier: MIT
#pragma once

#include <termios.h>

namespace fpsum::console {

// The two input modes the single-key operations put a terminal in.
enum class KeyInputMode {
  // One key as it comes: no line editing, no echo, no signal keys, no flow
  // control and no CR translation, so Ctrl-C reads as 3 and Enter as 13.
  raw_key,
  // Waiting for a key without taking it: no line editing and no echo, so a
  // single key counts as pending, but Ctrl-C and Ctrl-\ still raise signals.
  key_wait,
};

// `mode` with the changes of `wanted` applied; output settings and the line
// settings of the device are left as they are.
termios key_input_mode(termios mode, KeyInputMode wanted);

// Switches the terminal on `fd` to a key-input mode and restores the mode it
// found when destroyed. At most one change is in effect per process. Before
// the first change ever, restore_terminal_mode() becomes a run-time exit
// hook, so every ending of the run restores the terminal. While a change is
// in effect, SIGINT, SIGQUIT, SIGHUP and SIGTERM left at their default
// action get a handler that restores the mode before the signal ends the
// process; handlers installed by others (the run-time's console events) are
// left alone, and the exit processing calls restore_terminal_mode() instead.
// Job control, from the first change on: a stop signal (SIGTSTP, SIGTTIN,
// SIGTTOU) puts the found mode back before the process stops, and when it
// continues the key mode in force is applied again, if the process is then
// in the foreground. Signals inherited as ignored stay ignored.
class TerminalModeChange {
 public:
  TerminalModeChange(int fd, KeyInputMode wanted);
  ~TerminalModeChange();
  TerminalModeChange(const TerminalModeChange&) = delete;
  TerminalModeChange& operator=(const TerminalModeChange&) = delete;

  // False when the mode could not be read or set (not a terminal, or the
  // process is already ending); the terminal is then left untouched.
  bool active() const { return active_; }

 private:
  bool active_ = false;
};

// Puts back the mode saved by the change in effect, if any, and lets no new
// change start: for the exit processing and for signal handlers. Safe to call
// from a signal handler and from another thread; calling it again is harmless.
void restore_terminal_mode() noexcept;

}  // namespace fpsum::console
