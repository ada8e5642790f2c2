// SPDX-License-Identifier: MIT
// Processor exceptions: which signal and si_code give which message, and
// when a fault counts as running off the end of the stack.

#include <gtest/gtest.h>

#include <signal.h>

#include "runtime/processor_exceptions.hpp"

namespace fpsum::runtime {
namespace {

// One expected mapping: signal, si_code and whether the fault lies at the stack's end choose a
// message number.
struct ExceptionCase {
  int signal;
  int code;
  bool at_stack_end;
  int message;
};

TEST(ProcessorExceptions, SignalAndCodeChooseTheMessage) {
  // Both SEGV codes give 157 unless the fault is at the stack end, which turns SEGV_MAPERR into
  // 170; SIGABRT gives 172, the message that prints an exception code, and other_exception_code
  // reports SIGABRT itself as that code.
  constexpr ExceptionCase kCases[] = {
      {SIGSEGV, SEGV_MAPERR, false, 157}, {SIGSEGV, SEGV_ACCERR, false, 157},
      {SIGSEGV, SEGV_MAPERR, true, 170},  {SIGBUS, BUS_ADRALN, false, 158},
      {SIGBUS, BUS_ADRERR, false, 167},   {SIGBUS, BUS_OBJERR, false, 167},
      {SIGTRAP, TRAP_BRKPT, false, 159},  {SIGTRAP, SI_KERNEL, false, 159},
      {SIGTRAP, TRAP_TRACE, false, 160},  {SIGFPE, FPE_FLTSUB, false, 161},
      {SIGFPE, FPE_INTDIV, false, 164},   {SIGFPE, FPE_INTOVF, false, 165},
      {SIGFPE, FPE_FLTDIV, false, 172},   {SIGILL, ILL_PRVOPC, false, 166},
      {SIGILL, ILL_PRVREG, false, 166},   {SIGILL, ILL_ILLOPN, false, 168},
      {SIGILL, ILL_ILLOPC, false, 168},   {SIGABRT, SI_TKILL, false, 172},
  };
  for (const ExceptionCase& c : kCases) {
    EXPECT_EQ(processor_exception_message(c.signal, c.code, c.at_stack_end), c.message)
        << "signal " << c.signal << " code " << c.code;
  }
  EXPECT_EQ(other_exception_code(SIGABRT), SIGABRT);
}

TEST(ProcessorExceptions, StackEndIsTheGuardRegionBelowTheLowestAddress) {
  const std::uintptr_t low = 0x7ffc00000000;
  // The range is inclusive at both ends: low down to low - 1048576 (1 MiB) counts, low - 1048577
  // does not, and nothing above low does.
  EXPECT_TRUE(address_at_stack_end(low - 1, low));
  EXPECT_TRUE(address_at_stack_end(low, low));
  EXPECT_TRUE(address_at_stack_end(low - 1024 * 1024, low));
  EXPECT_FALSE(address_at_stack_end(low - 1024 * 1024 - 1, low));
  EXPECT_FALSE(address_at_stack_end(low + 64 * 1024, low));
  EXPECT_FALSE(address_at_stack_end(0, low));  // a null pointer is no overflow
}

}  // namespace
}  // namespace fpsum::runtime
