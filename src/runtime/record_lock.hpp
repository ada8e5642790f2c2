// SPDX-License-Identifier: MIT
#pragma once

namespace fpsum::runtime {

// Held while a record is handed to the operating system. The exit processing
// started by a console event takes it first, so it never ends the process in
// the middle of a record.
class RecordLock {
 public:
  RecordLock();
  ~RecordLock();
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;
};

// Waits (bounded) for a record in progress to be written, then keeps every
// later record from starting. Used by the exit processing of a console event.
void hold_records_for_exit();

}  // namespace fpsum::runtime
