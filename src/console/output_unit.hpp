// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/diagnostics.hpp"

namespace fpsum::console {

// A destination of records: the console output (standard output, unit -1,
// "CONOUT$") or a connected file such as the report (unit 1). It holds the
// current record and hands each completed record to the operating system in
// one write, with no buffering behind it.
class OutputUnit {
 public:
  // `cut_after_first_record`: after the first record is written the file is
  // cut at the current position (disk files only).
  OutputUnit(int fd, int number, std::string file_name, bool cut_after_first_record);
  OutputUnit(const OutputUnit&) = delete;
  OutputUnit& operator=(const OutputUnit&) = delete;

  // The console output, connected to standard output on first use.
  static OutputUnit& console();

  // Record primitives, shared by formatted and free-form output.
  void start_record();
  std::size_t position() const { return length_; }  // columns used so far
  void place(std::string_view text);
  // Reserves `width` blank columns at the current position and returns them
  // for a field to be written into.
  char* reserve(std::size_t width);
  void set_no_advance() { no_advance_ = true; }
  // Hands the current record to the operating system (with CR LF unless the
  // no-advance mark is set), then starts the next record empty.
  void write_record();

  // A unit connected for reading only fails its first write with error 47.
  void set_read_only() { read_only_ = true; }
  int fd() const { return fd_; }
  runtime::UnitName name() const { return {number_, file_name_}; }

 private:
  void ensure_capacity(std::size_t needed);
  void hand_to_system(const char* bytes, std::size_t count);
  void drop_partial_record(std::size_t handed) noexcept;
  void cut_behind_first_record();

  int fd_;
  int number_;
  std::string file_name_;
  std::string record_;      // record bytes; only [0, length_) is the record
  std::size_t length_ = 0;  // highest position written
  bool no_advance_ = false;
  bool cut_pending_;
  bool read_only_ = false;
};

}  // namespace fpsum::console
