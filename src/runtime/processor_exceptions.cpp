// SPDX-License-Identifier: MIT
#include "runtime/processor_exceptions.hpp"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>

#include "runtime/diagnostics.hpp"
#include "runtime/exit_processing.hpp"
#include "runtime/message_catalogue.hpp"
#include "runtime/raw_write.hpp"
#include "runtime/termination.hpp"
#include "runtime/traceback.hpp"

namespace fpsum::runtime {
namespace {

constexpr int kHandledSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT, SIGSYS};

// Large enough for a diagnostic line buffer and a stack walk.
constexpr std::size_t kAlternateStackSize = 256 * 1024;

// A fault this far below the lowest stack address still counts as running
// off the stack: a large frame may skip over the kernel's guard gap.
constexpr std::uintptr_t kStackEndReach = 1024 * 1024;

constexpr std::string_view kStackOverflowLine =
    "forrtl: severe (170): Program Exception - stack overflow\r\n";

std::uintptr_t dialogue_stack_low = 0;
std::atomic<int> handler_depth{0};
std::atomic<int> first_message{msg::kOtherException};

void record_dialogue_stack() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
  void* low = nullptr;
  std::size_t size = 0;
  if (pthread_attr_getstack(&attributes, &low, &size) == 0) {
    dialogue_stack_low = reinterpret_cast<std::uintptr_t>(low);
  }
  pthread_attr_destroy(&attributes);
}

// The stack is gone, so message 170 is written as a fixed text with the
// plain write call before anything else is tried; the traceback follows in
// a second write when the diagnostic buffer is free.
[[noreturn]] void report_stack_overflow() {
  write_to_stderr(kStackOverflowLine);
  write_traceback();
  exit_process(msg::kStackOverflow);
}

void on_processor_exception(int signal, siginfo_t* info, void*) {
  // A fault inside this handler (say, in the stack walk) comes back here once
  // more and is reported without a traceback; a third one ends at once.
  if (handler_depth.fetch_add(1) >= 2) ::_exit(first_message.load());
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  const bool at_stack_end =
      signal == SIGSEGV && dialogue_stack_low != 0 && address_at_stack_end(address, dialogue_stack_low);
  const int message = processor_exception_message(signal, info->si_code, at_stack_end);
  if (handler_depth.load() == 1) first_message.store(message);
  begin_termination();
  if (message == msg::kStackOverflow) report_stack_overflow();
  const long code = other_exception_code(signal);
  const MessageArgument arguments[] = {{code, {}}, {code, {}}};
  issue_message(message, arguments);
  ::_exit(message);  // issue_message ends the process for severe messages
}

int message_for_fpe(int code) {
  switch (code) {
    case FPE_INTDIV: return msg::kIntegerDivideByZero;
    case FPE_INTOVF: return msg::kIntegerOverflow;
    case FPE_FLTSUB: return msg::kArrayBoundsExceeded;
    default: return msg::kOtherException;
  }
}

}  // namespace

int processor_exception_message(int signal, int code, bool at_stack_end) {
  switch (signal) {
    case SIGSEGV: return at_stack_end ? msg::kStackOverflow : msg::kAccessViolation;
    case SIGBUS: return code == BUS_ADRALN ? msg::kMisalignment : msg::kInPageError;
    case SIGILL:
      return code == ILL_PRVOPC || code == ILL_PRVREG ? msg::kPrivilegedInstruction
                                                      : msg::kIllegalInstruction;
    case SIGFPE: return message_for_fpe(code);
    case SIGTRAP: return code == TRAP_TRACE ? msg::kSingleStep : msg::kBreakpoint;
    default: return msg::kOtherException;
  }
}

long other_exception_code(int signal) { return signal; }

bool address_at_stack_end(std::uintptr_t address, std::uintptr_t stack_low) {
  const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t reach_low = stack_low > kStackEndReach ? stack_low - kStackEndReach : 0;
  return address >= reach_low && address < stack_low + page;
}

bool install_processor_exception_handlers() {
  void* stack = ::mmap(nullptr, kAlternateStackSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) return false;
  stack_t alternate{};
  alternate.ss_sp = stack;
  alternate.ss_size = kAlternateStackSize;
  if (sigaltstack(&alternate, nullptr) != 0) return false;
  record_dialogue_stack();
  struct sigaction action {};
  action.sa_sigaction = on_processor_exception;
  // SA_NODEFER lets a fault inside the handler come back to it instead of
  // killing the process without a word.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (const int signal : kHandledSignals) sigaction(signal, &action, nullptr);
  return true;
}

}  // namespace fpsum::runtime
