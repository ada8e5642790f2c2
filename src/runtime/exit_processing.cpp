#include "runtime/exit_processing.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "runtime/message_catalogue.hpp"

namespace fpsum::runtime {
namespace {

std::mutex& registry_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<ExitClosable*>& registry() {
  static std::vector<ExitClosable*> units;
  return units;
}

std::atomic<bool> closing_started{false};

}  // namespace

void register_for_exit(ExitClosable& unit) {
  const std::lock_guard lock(registry_mutex());
  registry().push_back(&unit);
}

void unregister_for_exit(ExitClosable& unit) {
  const std::lock_guard lock(registry_mutex());
  auto& units = registry();
  units.erase(std::remove(units.begin(), units.end(), &unit), units.end());
}

int run_exit_processing(int status) noexcept {
  // The closing runs once: an error raised while closing ends the process
  // with its own number and must not start the closing again.
  if (closing_started.exchange(true)) return status;
  std::vector<ExitClosable*> units;
  {
    const std::lock_guard lock(registry_mutex());
    units.swap(registry());
  }
  bool close_failed = false;
  for (ExitClosable* unit : units) {
    const int error = unit->close_for_exit();
    if (error != 0 && !close_failed) {
      close_failed = true;
      const UnitName name = unit->unit_name();
      report_io_failure(msg::kCloseError, name, error);
    }
  }
  return close_failed ? msg::kCloseError : status;
}

void exit_process(int status) noexcept {
  const int final_status = run_exit_processing(status);
  ::_exit(final_status);
}

}  // namespace fpsum::runtime
