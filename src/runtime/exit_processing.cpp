// SPDX-License-Identifier: MIT
#include "runtime/exit_processing.hpp"

#include <unistd.h>

#include <array>
#include <atomic>

#include "runtime/exit_hooks.hpp"
#include "runtime/message_catalogue.hpp"

namespace fpsum::runtime {
namespace {

// A fixed table of slots, so that the closing needs no lock and no heap and
// may run inside a signal handler.
constexpr std::size_t kMaxUnits = 16;
std::array<std::atomic<ExitClosable*>, kMaxUnits> units{};
std::atomic<bool> closing_started{false};

}  // namespace

void register_for_exit(ExitClosable& unit) {
  for (auto& slot : units) {
    ExitClosable* expected = nullptr;
    if (slot.compare_exchange_strong(expected, &unit)) return;
  }
  issue_diagnostic(msg::kNoVirtualMemory);
}

void unregister_for_exit(ExitClosable& unit) {
  for (auto& slot : units) {
    ExitClosable* expected = &unit;
    if (slot.compare_exchange_strong(expected, nullptr)) return;
  }
}

int run_exit_processing(int status) noexcept {
  run_exit_hooks();
  // The closing runs once: an error raised while closing ends the process
  // with its own number and must not start the closing again.
  if (closing_started.exchange(true)) return status;
  ExitClosable* failed_unit = nullptr;
  int failure = 0;
  for (auto& slot : units) {
    ExitClosable* unit = slot.exchange(nullptr);
    if (unit == nullptr) continue;
    const int error = unit->close_for_exit();
    if (error != 0 && failed_unit == nullptr) {
      failed_unit = unit;
      failure = error;
    }
  }
  if (failed_unit != nullptr) report_io_failure(msg::kCloseError, failed_unit->unit_name(), failure);
  return status;
}

void exit_process(int status) noexcept {
  const int final_status = run_exit_processing(status);
  ::_exit(final_status);
}

}  // namespace fpsum::runtime
