// SPDX-License-Identifier: MIT
#include "runtime/console_events.hpp"

#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>

#include "runtime/diagnostics.hpp"
#include "runtime/exit_processing.hpp"
#include "runtime/message_catalogue.hpp"
#include "runtime/record_lock.hpp"
#include "runtime/termination.hpp"

namespace fpsum::runtime {
namespace {

// Ctrl-C is the interrupt signal, Ctrl-Break the quit signal (Ctrl-\ on a
// terminal) and closing the window the hang-up of the terminal.
constexpr std::array kConsoleEvents{
    ConsoleEvent{SIGINT, "control-C", 0},
    ConsoleEvent{SIGQUIT, "control-BREAK", 1},
    ConsoleEvent{SIGHUP, "window-CLOSE", 2},
};

// How long a console unit on a hung-up terminal waits for the hang-up signal.
constexpr int kHangUpGraceMilliseconds = 1000;
constexpr int kHangUpPollMilliseconds = 10;

std::atomic<bool> event_arrived{false};

// The console signals this process handles: those not inherited as ignored.
// Written once, by the first thread, before any other thread exists.
std::atomic<bool> dispositions_taken{false};
bool inherited_ignored[kConsoleEvents.size()] = {};

sigset_t console_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (std::size_t i = 0; i < kConsoleEvents.size(); ++i) {
    if (!inherited_ignored[i]) sigaddset(&set, kConsoleEvents[i].signal);
  }
  return set;
}

// The job-control signals are taken by the dialogue thread's own handlers
// (the terminal mode has to be put back on that thread's terms), never by
// the event thread.
sigset_t job_control_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int signo : {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT}) sigaddset(&set, signo);
  return set;
}

// Whether an event has been taken by the event thread or is still pending
// for it (the signals are blocked everywhere, so a pending one shows here).
bool console_event_seen() {
  if (event_arrived.load()) return true;
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  const sigset_t handled = console_signal_set();
  for (const ConsoleEvent& event : kConsoleEvents) {
    if (sigismember(&handled, event.signal) == 1 && sigismember(&pending, event.signal) == 1) return true;
  }
  return event_arrived.load();
}

// A hang-up inherited as ignored (nohup) sends no signal to wait for.
bool hang_up_ignored() {
  for (std::size_t i = 0; i < kConsoleEvents.size(); ++i) {
    if (kConsoleEvents[i].signal == SIGHUP) return inherited_ignored[i];
  }
  return false;
}

// A terminal that has hung up fails every request with EIO.
bool terminal_hung_up(int fd) {
  termios mode;
  return ::tcgetattr(fd, &mode) != 0 && errno == EIO;
}

bool console_unit_hung_up(int unit_number, int os_error) {
  if (unit_number != -1 && unit_number != -4) return false;
  if (os_error == EIO) return true;
  const int saved_errno = errno;
  const bool hung_up = terminal_hung_up(unit_number == -4 ? STDIN_FILENO : STDOUT_FILENO);
  errno = saved_errno;
  return hung_up;
}

void* wait_for_console_events(void*) {
  const sigset_t set = console_signal_set();
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) continue;
    const ConsoleEvent* event = find_console_event(signal);
    if (event == nullptr) continue;
    event_arrived.store(true);
    end_run_for_console_event(*event);
  }
  return nullptr;
}

}  // namespace

const ConsoleEvent* find_console_event(int signal) {
  for (const ConsoleEvent& event : kConsoleEvents) {
    if (event.signal == signal) return &event;
  }
  return nullptr;
}

void take_console_events() noexcept {
  if (dispositions_taken.exchange(true)) return;
  // Blocked first: from here on an event waits, pending, for the event
  // thread instead of ending the process by its default action.
  sigset_t all;
  sigemptyset(&all);
  for (const ConsoleEvent& event : kConsoleEvents) sigaddset(&all, event.signal);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  // A signal the parent left ignored stays ignored: a background job keeps
  // out of the terminal's Ctrl-C, nohup keeps a job alive through a hang-up.
  // Unblocked again, such a signal is simply dropped when it comes.
  sigset_t ignored;
  sigemptyset(&ignored);
  for (std::size_t i = 0; i < kConsoleEvents.size(); ++i) {
    struct sigaction current {};
    if (sigaction(kConsoleEvents[i].signal, nullptr, &current) != 0) continue;
    inherited_ignored[i] = (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
    if (inherited_ignored[i]) sigaddset(&ignored, kConsoleEvents[i].signal);
  }
  pthread_sigmask(SIG_UNBLOCK, &ignored, nullptr);
}

void block_console_events() {
  take_console_events();
  const sigset_t set = console_signal_set();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool start_console_event_thread() {
  // The thread inherits this mask: the job-control signals are kept out of
  // it for its whole life.
  const sigset_t job_control = job_control_signal_set();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &job_control, &previous);
  pthread_t thread;
  const bool started = pthread_create(&thread, nullptr, wait_for_console_events, nullptr) == 0;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (!started) return false;
  pthread_detach(thread);
  return true;
}

void end_run_for_console_event(const ConsoleEvent& event) {
  begin_termination();
  hold_records_for_exit();
  const MessageArgument text{0, event.text};
  issue_message(msg::kConsoleEvent, {&text, 1});
  exit_process(event.exit_status);
}

void defer_to_console_event(int unit_number, int os_error) noexcept {
  if (console_event_seen()) block_until_process_ends();
  if (hang_up_ignored() || !console_unit_hung_up(unit_number, os_error)) return;
  const timespec pause{0, kHangUpPollMilliseconds * 1000000L};
  for (int waited = 0; waited < kHangUpGraceMilliseconds; waited += kHangUpPollMilliseconds) {
    if (console_event_seen()) block_until_process_ends();
    nanosleep(&pause, nullptr);
  }
}

}  // namespace fpsum::runtime
