// SPDX-License-Identifier: MIT
#include "console/terminal_mode.hpp"

#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

#include "runtime/exit_hooks.hpp"

namespace fpsum::console {
namespace {

// The change in effect. `g_changed_fd` is -1 when none is; `g_saved_mode`
// (the mode found) and `g_key_mode` (the mode put in its place) are written
// before the descriptor is published and read after it is taken.
std::atomic<int> g_changed_fd{-1};
termios g_saved_mode{};
termios g_key_mode{};

// A two-flag handshake between the thread that switches modes and an exit
// (another thread, or a signal handler): a switch raises `g_switching` and
// then looks at `g_exiting`; the exit raises `g_exiting` and then waits for
// `g_switching` to drop. With sequentially consistent atomics at least one
// side sees the other, so a switch never lands after the exit's restore.
std::atomic<bool> g_switching{false};
std::atomic<bool> g_exiting{false};

constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};
constexpr std::size_t kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];
// Which of kEndingSignals carry our handler; touched only by the switching thread.
bool g_handler_installed[kSignalCount] = {};

// Job control: a stop puts the found mode back first, a continue applies the
// key mode again. SIGCONT is last, the stop signals come before it.
constexpr int kJobControlSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};

void restore_then_reraise(int signo) {
  const int saved_errno = errno;
  restore_terminal_mode();
  // The signal is blocked while its handler runs: raised again with the
  // default action, it ends the process as soon as the handler returns.
  ::signal(signo, SIG_DFL);
  ::raise(signo);
  errno = saved_errno;
}

void install_restoring_handlers() {
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    struct sigaction current {};
    if (::sigaction(kEndingSignals[i], nullptr, &current) != 0) continue;
    // Only a signal that would end the process silently gets our handler:
    // ignored signals stay ignored and others' handlers stay in charge.
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction handler {};
    handler.sa_handler = restore_then_reraise;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESTART;
    g_handler_installed[i] = ::sigaction(kEndingSignals[i], &handler, nullptr) == 0;
  }
}

void remove_restoring_handlers() {
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    if (g_handler_installed[i]) ::signal(kEndingSignals[i], SIG_DFL);
    g_handler_installed[i] = false;
  }
}

// The signals our handlers take: the ending ones and job control.
sigset_t handled_signals() {
  sigset_t handled;
  sigemptyset(&handled);
  for (int signo : kEndingSignals) sigaddset(&handled, signo);
  for (int signo : kJobControlSignals) sigaddset(&handled, signo);
  return handled;
}

// Holds the handled signals back on this thread for its lifetime, so that
// our own handlers never interrupt a switch half done on the same thread.
class HandledSignalsHeld {
 public:
  HandledSignalsHeld() {
    const sigset_t handled = handled_signals();
    ::pthread_sigmask(SIG_BLOCK, &handled, &previous_);
  }
  ~HandledSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  HandledSignalsHeld(const HandledSignalsHeld&) = delete;
  HandledSignalsHeld& operator=(const HandledSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Starts a switch; false when the process is ending and the terminal must
// be left to restore_terminal_mode().
bool begin_switch() {
  g_switching.store(true);
  if (!g_exiting.load()) return true;
  g_switching.store(false);
  return false;
}

void end_switch() { g_switching.store(false); }

// Waits for a switch in progress on another thread, at most about 100 ms
// (a bound only matters if that thread is stuck, which it never is for long).
void wait_for_switch_to_finish() noexcept {
  const timespec pause{0, 1'000'000};
  for (int tries = 0; tries < 100 && g_switching.load(); ++tries) ::nanosleep(&pause, nullptr);
}

// Sets `mode` on `fd`. SIGTTOU is held back meanwhile: a process sent to
// the background must still be able to restore on its way out instead of
// being stopped by the terminal.
void set_mode(int fd, const termios& mode) noexcept {
  sigset_t ttou, previous;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  ::pthread_sigmask(SIG_BLOCK, &ttou, &previous);
  ::tcsetattr(fd, TCSANOW, &mode);
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void put_back_saved_mode(int fd) noexcept { set_mode(fd, g_saved_mode); }

// Whether this process owns the terminal now; a job in the background must
// leave the mode to the shell that owns it.
bool in_foreground(int fd) noexcept { return ::tcgetpgrp(fd) == ::getpgrp(); }

// With the change in effect, and this process in the foreground, sets the
// found mode (`found` true) or the key mode on the terminal. Nothing once the
// process is ending: the exit restores the terminal for good.
void job_control_switch(bool found) noexcept {
  if (!begin_switch()) return;
  const int fd = g_changed_fd.load();
  if (fd >= 0 && in_foreground(fd)) set_mode(fd, found ? g_saved_mode : g_key_mode);
  end_switch();
}

// A stop signal (Ctrl-Z, or a background job touching the terminal): the
// mode found goes back first, then the process stops as the signal would
// have stopped it. Once it runs again the key mode returns; SIGCONT does the
// same, also after a stop no handler saw (SIGSTOP). A stop the kernel drops
// (an orphaned process group) thus leaves the key mode in force.
void stop_with_mode_put_back(int signo) {
  const int saved_errno = errno;
  job_control_switch(/*found=*/true);
  struct sigaction ours {}, stop_default {};
  stop_default.sa_handler = SIG_DFL;
  sigemptyset(&stop_default.sa_mask);
  ::sigaction(signo, &stop_default, &ours);
  sigset_t just_this, previous;
  sigemptyset(&just_this);
  sigaddset(&just_this, signo);
  ::pthread_sigmask(SIG_UNBLOCK, &just_this, &previous);
  ::raise(signo);  // the process stops here until it is continued
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  ::sigaction(signo, &ours, nullptr);
  job_control_switch(/*found=*/false);
  errno = saved_errno;
}

void apply_key_mode_again(int) {
  const int saved_errno = errno;
  job_control_switch(/*found=*/false);
  errno = saved_errno;
}

// Installed once, before the first change, and kept: job-control signals
// left at their default action get our handlers. Ignored ones (a shell
// without job control) and others' handlers stay.
void install_job_control_handlers() {
  for (int signo : kJobControlSignals) {
    struct sigaction current {};
    if (::sigaction(signo, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction handler {};
    handler.sa_handler = signo == SIGCONT ? apply_key_mode_again : stop_with_mode_put_back;
    handler.sa_mask = handled_signals();
    handler.sa_flags = SA_RESTART;
    ::sigaction(signo, &handler, nullptr);
  }
}

// Before the first change: the run-time's exit processing will restore the
// terminal on every way out, and job control is taken in hand. Registered
// before any mode is changed, so no ending can miss it.
void prepare_first_change() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  runtime::add_exit_hook(&restore_terminal_mode);
  install_job_control_handlers();
}

}  // namespace

termios key_input_mode(termios mode, KeyInputMode wanted) {
  mode.c_lflag &= ~tcflag_t{ICANON};  // keys count one by one, no line editing
  mode.c_lflag &= ~tcflag_t{ECHO | ECHONL};  // nothing typed appears on the screen
  mode.c_cc[VMIN] = 1;   // a read waits for one byte and returns it at once,
  mode.c_cc[VTIME] = 0;  // with no timer
  if (wanted == KeyInputMode::raw_key) {
    mode.c_lflag &= ~tcflag_t{ISIG};    // Ctrl-C, Ctrl-\ and Ctrl-Z are keys, not signals
    mode.c_lflag &= ~tcflag_t{IEXTEN};  // Ctrl-V and Ctrl-O are keys too
    mode.c_iflag &= ~tcflag_t{IXON};    // Ctrl-S and Ctrl-Q are keys, not flow control
    mode.c_iflag &= ~tcflag_t{ICRNL | INLCR | IGNCR};  // Enter arrives as CR, 13
    mode.c_iflag &= ~tcflag_t{ISTRIP | INPCK};  // all eight bits of a code arrive
    mode.c_iflag &= ~tcflag_t{BRKINT};  // a break is not an interrupt either
  }
  return mode;
}

TerminalModeChange::TerminalModeChange(int fd, KeyInputMode wanted) {
  termios found;
  if (::tcgetattr(fd, &found) != 0) return;
  const termios changed = key_input_mode(found, wanted);
  const HandledSignalsHeld held;
  if (g_changed_fd.load() >= 0) return;  // one change at a time: the first one rules
  prepare_first_change();
  install_restoring_handlers();
  if (!begin_switch()) return;
  g_saved_mode = found;
  g_key_mode = changed;
  g_changed_fd.store(fd);
  // TCSANOW: keys already typed stay in the input queue; nothing is flushed.
  active_ = ::tcsetattr(fd, TCSANOW, &changed) == 0;
  if (!active_) g_changed_fd.store(-1);
  end_switch();
  if (!active_) remove_restoring_handlers();
}

TerminalModeChange::~TerminalModeChange() {
  if (!active_) return;
  const HandledSignalsHeld held;
  if (!begin_switch()) return;  // the exit restores it
  const int fd = g_changed_fd.exchange(-1);
  if (fd >= 0) put_back_saved_mode(fd);
  end_switch();
  remove_restoring_handlers();
}

void restore_terminal_mode() noexcept {
  g_exiting.store(true);
  wait_for_switch_to_finish();
  const int fd = g_changed_fd.exchange(-1);
  if (fd >= 0) put_back_saved_mode(fd);
}

}  // namespace fpsum::console
