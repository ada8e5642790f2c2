// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace fpsum::runtime {

// The message for a processor exception: the signal, its si_code and whether
// the faulting address lies at the end of the stack.
//   SIGSEGV: 170 at the stack's end, else 157
//   SIGBUS:  158 for misalignment, else 167 (the page behind the address is gone)
//   SIGILL:  166 for privileged opcodes or registers, else 168
//   SIGFPE:  164 integer divide, 165 integer overflow, 161 subscript out of
//            range, else 172
//   SIGTRAP: 160 for a trace trap, else 159
//   other (SIGABRT, SIGSYS): 172
int processor_exception_message(int signal, int code, bool at_stack_end);

// The exception code shown by message 172: the signal number.
long other_exception_code(int signal);

// Whether `address` lies in the guard region just beyond the end of the
// stack whose lowest usable address is `stack_low`.
bool address_at_stack_end(std::uintptr_t address, std::uintptr_t stack_low);

// Installs the handler for the signals above on an alternate signal stack of
// the calling thread (the dialogue thread), so that a stack overflow can
// still be reported. False when the alternate stack cannot be set up.
bool install_processor_exception_handlers();

}  // namespace fpsum::runtime
