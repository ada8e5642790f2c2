// SPDX-License-Identifier: MIT
#include "console/output_unit.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "runtime/message_catalogue.hpp"
#include "runtime/record_lock.hpp"

namespace fpsum::console {
namespace {

// The operating system receives at most this many bytes per write call.
constexpr std::size_t kMaxWritePiece = 131072;
constexpr std::size_t kMinGrowth = 512;

bool is_regular_file(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

OutputUnit::OutputUnit(int fd, int number, std::string file_name, bool cut_after_first_record)
    : fd_(fd), number_(number), file_name_(std::move(file_name)),
      cut_pending_(cut_after_first_record) {}

OutputUnit& OutputUnit::console() {
  // Connected on first use; a standard output redirected to a disk file is
  // cut behind its first record like any other disk file.
  static OutputUnit unit(STDOUT_FILENO, -1, "CONOUT$", is_regular_file(STDOUT_FILENO));
  return unit;
}

void OutputUnit::start_record() {
  length_ = 0;
  no_advance_ = false;
}

// Grows the record buffer by the largest of 512 bytes, the missing amount and
// an eighth of its size, so long records cost few reallocations.
void OutputUnit::ensure_capacity(std::size_t needed) {
  if (needed <= record_.size()) return;
  const std::size_t growth =
      std::max({kMinGrowth, needed - record_.size(), record_.size() / 8});
  try {
    record_.resize(record_.size() + growth, ' ');
  } catch (const std::bad_alloc&) {
    runtime::report_io_failure(runtime::msg::kRecordOverflow, name(), 0);
  }
}

void OutputUnit::place(std::string_view text) {
  ensure_capacity(length_ + text.size());
  std::copy(text.begin(), text.end(), record_.begin() + static_cast<std::ptrdiff_t>(length_));
  length_ += text.size();
}

char* OutputUnit::reserve(std::size_t width) {
  ensure_capacity(length_ + width);
  char* field = record_.data() + length_;
  std::fill_n(field, width, ' ');
  length_ += width;
  return field;
}

void OutputUnit::write_record() {
  if (read_only_) runtime::report_io_failure(runtime::msg::kWriteToReadOnly, name(), 0);
  if (!no_advance_) {
    ensure_capacity(length_ + 2);
    record_[length_] = '\r';
    record_[length_ + 1] = '\n';
  }
  const std::size_t count = length_ + (no_advance_ ? 0 : 2);
  {
    // Held while the record reaches the system, so that an exit started by a
    // console event never cuts a record in half.
    const runtime::RecordLock lock;
    hand_to_system(record_.data(), count);
    if (cut_pending_) cut_behind_first_record();
  }
  start_record();
}

void OutputUnit::hand_to_system(const char* bytes, std::size_t count) {
  std::size_t handed = 0;  // bytes of this record already in the file
  while (count > 0) {
    const ssize_t written = ::write(fd_, bytes, std::min(count, kMaxWritePiece));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      const int error = errno;
      // A console with no standard output at all drops its records.
      if (number_ == -1 && error == EBADF) return;
      drop_partial_record(handed);
      runtime::report_io_failure(runtime::msg::kWriteError, name(), error);
    }
    bytes += written;
    handed += static_cast<std::size_t>(written);
    count -= static_cast<std::size_t>(written);
  }
}

// A file must end with a whole record: a record cut short by a full disk or
// a size limit would show a wrong number (" x =  1.0000" for 1.0000000E+08).
// Cuts a disk file back to where the failed record began; pipes and
// terminals cannot take back what they received, and refuse the cut.
void OutputUnit::drop_partial_record(std::size_t handed) noexcept {
  if (handed == 0) return;
  const off_t end = ::lseek(fd_, 0, SEEK_CUR);
  if (end < static_cast<off_t>(handed)) return;
  // When the cut is refused there is nothing more to do.
  [[maybe_unused]] const int cut_status = ::ftruncate(fd_, end - static_cast<off_t>(handed));
}

void OutputUnit::cut_behind_first_record() {
  cut_pending_ = false;
  const off_t position = ::lseek(fd_, 0, SEEK_CUR);
  if (position < 0 || ::ftruncate(fd_, position) != 0) {
    runtime::report_io_failure(runtime::msg::kWriteError, name(), errno);
  }
}

}  // namespace fpsum::console
