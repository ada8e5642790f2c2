// SPDX-License-Identifier: MIT
#include "runtime/record_lock.hpp"

#include <chrono>
#include <mutex>

namespace fpsum::runtime {
namespace {

std::timed_mutex& record_mutex() {
  static std::timed_mutex mutex;
  return mutex;
}

}  // namespace

RecordLock::RecordLock() { record_mutex().lock(); }
RecordLock::~RecordLock() { record_mutex().unlock(); }

void hold_records_for_exit() {
  // A write blocked on a full pipe must not keep the process alive forever:
  // after a second the exit goes ahead anyway.
  (void)record_mutex().try_lock_for(std::chrono::seconds(1));
}

}  // namespace fpsum::runtime
