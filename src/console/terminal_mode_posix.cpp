// SPDX-License-Identifier: MIT
#include "console/terminal_mode.hpp"

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

#include "runtime/exit_hooks.hpp"

namespace fpsum::console {
namespace {

// The change in effect. `g_changed_fd` is -1 when none is; `g_wanted` is
// written before the descriptor is published. `g_key_mode_in_force` tells
// that `g_key_mode` was put on the terminal, in the foreground, in place of
// `g_found_mode` and not put back since; the two modes are written before it
// is raised and read after it is seen. All of them change only in a switch.
std::atomic<int> g_changed_fd{-1};
KeyInputMode g_wanted = KeyInputMode::raw_key;
std::atomic<bool> g_key_mode_in_force{false};
termios g_found_mode{};
termios g_key_mode{};

// A two-flag handshake between the thread that switches modes and an exit
// (another thread, or a signal handler): a switch raises `g_switching` and
// then looks at `g_exiting`; the exit raises `g_exiting` and then waits for
// `g_switching` to drop. With sequentially consistent atomics at least one
// side sees the other, so a switch never lands after the exit's restore.
// Only the switching thread raises `g_switching`, so a handler that finds it
// raised has interrupted a switch on its own thread.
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
// our own handlers never interrupt a switch half done on the same thread
// (SIGTTOU alone is let through while a mode is set: set_mode_in_switch).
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

// Waits for a switch in progress on another thread, at most about 100 ms of
// its running time (a bound only matters if that thread is stuck, which it
// never is for long; a stopped process does not count the time).
void wait_for_switch_to_finish() noexcept {
  const timespec pause{0, 1'000'000};
  for (int tries = 0; tries < 100 && g_switching.load(); ++tries) ::nanosleep(&pause, nullptr);
}

sigset_t just(int signo) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signo);
  return set;
}

// Sets `mode` on `fd` in a switch, once the foreground has been seen. SIGTTOU
// is let through meanwhile: should the process have been sent to the
// background since, the terminal stops it, as it stops any program that sets
// the mode from the background; the handler, finding the switch under way,
// only stops, and the request is made again once the process continues.
bool set_mode_in_switch(int fd, const termios& mode) noexcept {
  const sigset_t ttou = just(SIGTTOU);
  sigset_t previous;
  ::pthread_sigmask(SIG_UNBLOCK, &ttou, &previous);
  const bool set = ::tcsetattr(fd, TCSANOW, &mode) == 0;
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return set;
}

// In a switch: puts the key mode in force if this process is in the
// foreground, first taking the mode found there, which is the mode the shell
// gave the job, unless the key mode is in force already (a stop that no
// handler saw, SIGSTOP, left it there). False when the terminal rejects it.
bool put_key_mode(int fd) noexcept {
  if (!in_terminal_foreground(fd)) return true;  // the key mode waits for the foreground
  if (!g_key_mode_in_force.load()) {
    if (::tcgetattr(fd, &g_found_mode) != 0) return false;
    g_key_mode = key_input_mode(g_found_mode, g_wanted);
  }
  if (!set_mode_in_switch(fd, g_key_mode)) return false;
  g_key_mode_in_force.store(true);
  return true;
}

// In a switch: puts the found mode back if the key mode is in force and this
// process is in the foreground. In the background the shell has put its own
// mode on the terminal, which stays.
void put_found_mode(int fd) noexcept {
  if (!g_key_mode_in_force.load() || !in_terminal_foreground(fd)) return;
  set_mode_in_switch(fd, g_found_mode);
  g_key_mode_in_force.store(false);
}

enum class JobMode { found, key };

// A switch for job control, with the handled signals held: the found mode
// or the key mode, as far as the foreground allows. Nothing once the process
// is ending: the exit restores the terminal for good.
void job_control_switch(JobMode wanted) noexcept {
  if (!begin_switch()) return;
  const int fd = g_changed_fd.load();
  if (fd >= 0 && wanted == JobMode::found) put_found_mode(fd);
  if (fd >= 0 && wanted == JobMode::key) (void)put_key_mode(fd);
  end_switch();
}

// Stops the process as `signo` at its default action would have; returns
// once it is continued.
void stop_as_by_default(int signo) {
  struct sigaction ours {}, stop_default {};
  stop_default.sa_handler = SIG_DFL;
  sigemptyset(&stop_default.sa_mask);
  ::sigaction(signo, &stop_default, &ours);
  const sigset_t just_this = just(signo);
  sigset_t previous;
  ::pthread_sigmask(SIG_UNBLOCK, &just_this, &previous);
  ::raise(signo);  // the process stops here until it is continued
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  ::sigaction(signo, &ours, nullptr);
}

// A stop signal (Ctrl-Z, or the terminal stopping a background job): the
// mode found goes back first, then the process stops as the signal would
// have stopped it. Once it runs again in the foreground the key mode
// returns; SIGCONT does the same, also after a stop no handler saw
// (SIGSTOP). A stop the kernel drops (an orphaned process group) thus leaves
// the key mode in force. A SIGTTOU that interrupts a switch on this thread
// only stops: the switch then makes its request again.
void stop_with_mode_put_back(int signo) {
  const int saved_errno = errno;
  const bool during_switch = g_switching.load();
  if (!during_switch) job_control_switch(JobMode::found);
  stop_as_by_default(signo);
  if (!during_switch) job_control_switch(JobMode::key);
  errno = saved_errno;
}

void apply_key_mode_again(int) {
  const int saved_errno = errno;
  job_control_switch(JobMode::key);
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

// Puts the found mode back on the way out. SIGTTOU is held back: an ending
// is never stopped by its own restore, and the foreground was seen just
// before, so only a terminal this process owns is touched.
void put_back_on_exit(int fd) noexcept {
  const sigset_t ttou = just(SIGTTOU);
  sigset_t previous;
  ::pthread_sigmask(SIG_BLOCK, &ttou, &previous);
  ::tcsetattr(fd, TCSANOW, &g_found_mode);
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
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

bool in_terminal_foreground(int fd) noexcept {
  // The terminal's own rule for a job: a process group owns the terminal
  // (tcgetpgrp fails where there is no job control, and reports 0 when no
  // group owns it), and only that group may read it and set its mode.
  const pid_t owner = ::tcgetpgrp(fd);
  return owner <= 0 || owner == ::getpgrp();
}

TerminalModeChange::TerminalModeChange(int fd, KeyInputMode wanted) {
  termios probe;
  if (::tcgetattr(fd, &probe) != 0) return;  // not a terminal
  const HandledSignalsHeld held;
  if (g_changed_fd.load() >= 0) return;  // one change at a time: the first one rules
  prepare_first_change();
  install_restoring_handlers();
  if (!begin_switch()) return;
  g_wanted = wanted;
  g_key_mode_in_force.store(false);
  g_changed_fd.store(fd);
  // TCSANOW: keys already typed stay in the input queue; nothing is flushed.
  active_ = put_key_mode(fd);
  if (!active_) g_changed_fd.store(-1);
  end_switch();
  if (active_) {
    fd_ = fd;
  } else {
    remove_restoring_handlers();
  }
}

TerminalModeChange::~TerminalModeChange() {
  if (!active_) return;
  const HandledSignalsHeld held;
  if (!begin_switch()) return;  // the exit restores it
  put_found_mode(fd_);
  g_key_mode_in_force.store(false);
  g_changed_fd.store(-1);
  end_switch();
  remove_restoring_handlers();
}

bool TerminalModeChange::await_foreground() {
  if (!active_) return true;
  while (!in_terminal_foreground(fd_)) {
    // A read of no bytes takes nothing from the input queue, but Linux
    // judges a background reader before it looks at the count: the terminal
    // stops the process group with SIGTTIN and the read is made again once
    // the group is continued, or it fails with EIO when the group may not
    // be stopped. A read that returns while the job is in the background
    // all the same (it was brought back for the read and sent away again
    // since) is followed by a short pause, so that the loop never spins.
    unsigned char none = 0;
    const ssize_t count = ::read(fd_, &none, 0);
    if (count < 0 && errno != EINTR) return false;
    const timespec pause{0, 10'000'000};
    if (count == 0 && !in_terminal_foreground(fd_)) ::nanosleep(&pause, nullptr);
  }
  const HandledSignalsHeld held;
  job_control_switch(JobMode::key);
  return true;
}

void restore_terminal_mode() noexcept {
  g_exiting.store(true);
  wait_for_switch_to_finish();
  const int fd = g_changed_fd.exchange(-1);
  if (fd >= 0 && g_key_mode_in_force.exchange(false) && in_terminal_foreground(fd)) put_back_on_exit(fd);
}

}  // namespace fpsum::console
