// SPDX-License-Identifier: MIT
// Starts the run-time, then commits the fault its argument names:
//   access    a store through a null pointer            (157)
//   overflow  recursion without end                     (170)
//   divide    an integer division by zero               (164)
//   illegal   an undefined instruction                  (168)
//   trap      a breakpoint instruction                  (159)
//   memory    an allocation that cannot be satisfied    (41)
//   throw     an exception nothing catches: abort       (172)
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "runtime/startup.hpp"

namespace {

volatile int divisor = 0;
int* volatile null_pointer = nullptr;

int recurse(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return recurse(depth + 1) + frame[0];
}

// More than any address space holds, so the allocation fails at once
// whatever the system's overcommit policy.
void exhaust_memory() { ::operator delete(::operator new(std::size_t{1} << 62)); }

}  // namespace

int main(int argc, char** argv) {
  fpsum::runtime::initialise();
  const char* fault = argc > 1 ? argv[1] : "";
  if (std::strcmp(fault, "access") == 0) *null_pointer = 1;
  if (std::strcmp(fault, "overflow") == 0) return recurse(0);
  if (std::strcmp(fault, "divide") == 0) return 100 / divisor;
  if (std::strcmp(fault, "illegal") == 0) __builtin_trap();
  if (std::strcmp(fault, "trap") == 0) __asm__ volatile("int3");
  if (std::strcmp(fault, "memory") == 0) exhaust_memory();
  if (std::strcmp(fault, "throw") == 0) throw std::runtime_error("deliberate");
  return fpsum::runtime::finish();
}
