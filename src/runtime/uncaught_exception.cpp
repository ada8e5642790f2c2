// SPDX-License-Identifier: MIT
#include "runtime/uncaught_exception.hpp"

#include <cstdlib>
#include <exception>
#include <new>

#include "runtime/diagnostics.hpp"
#include "runtime/message_catalogue.hpp"

namespace fpsum::runtime {
namespace {

[[noreturn]] void on_uncaught_exception() {
  // With no active exception, the pointer is null and the handler goes straight to abort.
  if (const std::exception_ptr exception = std::current_exception()) {
    try {
      // Rethrowing the exception is how its type is tested. Any type other than bad_alloc is
      // swallowed and falls through to abort.
      std::rethrow_exception(exception);
    } catch (const std::bad_alloc&) {
      issue_diagnostic(msg::kNoVirtualMemory);
    } catch (...) {
    }
  }
  std::abort();
}

}  // namespace

void install_uncaught_exception_handler() { std::set_terminate(on_uncaught_exception); }

}  // namespace fpsum::runtime
