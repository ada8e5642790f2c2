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
// The mode is only ever read or changed while this process is the
// terminal's foreground process group: a change made in the background
// waits, and await_foreground() lets the terminal stop the process until it
// is in the foreground. Job control, from the first change on: a stop signal
// (SIGTSTP, SIGTTIN, SIGTTOU) puts the found mode back before the process
// stops, and when it continues in the foreground the key mode is applied
// again. Signals inherited as ignored stay ignored. The key operations and
// the job-control handlers run on one thread; other threads keep the
// job-control signals blocked (the run-time's event thread does).
class TerminalModeChange {
 public:
  TerminalModeChange(int fd, KeyInputMode wanted);
  ~TerminalModeChange();
  TerminalModeChange(const TerminalModeChange&) = delete;
  TerminalModeChange& operator=(const TerminalModeChange&) = delete;

  // False when the mode could not be read or set (not a terminal, or the
  // process is already ending); the terminal is then left untouched. True
  // for a change made in the background that waits for the foreground.
  bool active() const { return active_; }

  // Returns once this process may read the terminal, with the key mode in
  // force: in the background the terminal stops it (SIGTTIN), as it stops
  // any reader, and it waits stopped until it is continued in the
  // foreground. False when the terminal refuses it instead (SIGTTIN ignored
  // or blocked, or an orphaned process group): a read would fail at once.
  // True at once when the change is not active: the descriptor is then read
  // as it is.
  bool await_foreground();

 private:
  bool active_ = false;
  int fd_ = -1;
};

// Whether this process may read `fd` and set its mode now, as the terminal
// judges it: its process group is the terminal's foreground, or `fd` is no
// terminal under this process's job control (not its controlling terminal,
// not a terminal, or one that has hung up).
bool in_terminal_foreground(int fd) noexcept;

// Puts back the mode saved by the change in effect, if any, and lets no new
// change start: for the exit processing and for signal handlers. Safe to call
// from a signal handler and from another thread; calling it again is harmless.
void restore_terminal_mode() noexcept;

}  // namespace fpsum::console
