// SPDX-License-Identifier: MIT
#include "console/console_input.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "console/pipe_line_read.hpp"

namespace fpsum::console {
namespace {

constexpr std::size_t kInitialCapacity = 256;
constexpr std::size_t kFileReadAhead = 4096;

}  // namespace

ConsoleInput::ConsoleInput(int fd, int number, std::string file_name)
    : fd_(fd), number_(number), file_name_(std::move(file_name)), buffer_(kInitialCapacity, '\0') {
  struct stat info {};
  if (::isatty(fd_)) {
    kind_ = Kind::Terminal;
  } else if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) {
    kind_ = Kind::RegularFile;
  } else {
    kind_ = Kind::Stream;
  }
}

ConsoleInput& ConsoleInput::standard_input() {
  static ConsoleInput unit(STDIN_FILENO, -4, "CONIN$");
  return unit;
}

bool ConsoleInput::grow() {
  try {
    buffer_.resize(buffer_.size() * 2, '\0');
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

long ConsoleInput::fill() {
  char* at = buffer_.data() + end_;
  const std::size_t space = buffer_.size() - end_;
  switch (kind_) {
    case Kind::Terminal:
      // A terminal hands over at most one line per read: offer all the space.
      return ::read(fd_, at, space);
    case Kind::Stream: {
      // A pipe cannot be rewound: never read past the line. Looking into the
      // pipe first avoids one call per byte; other streams get them.
      const long count = read_pipe_through_line(fd_, at, space);
      return count != kPipeNotPeekable ? count : ::read(fd_, at, 1);
    }
    case Kind::RegularFile: {
      // Read ahead, then move the file position back to just after the line.
      const ssize_t count = ::read(fd_, at, std::min(space, kFileReadAhead));
      if (count <= 0) return count;
      const void* line_feed = std::memchr(at, '\n', static_cast<std::size_t>(count));
      if (line_feed == nullptr) return count;
      const long used = static_cast<const char*>(line_feed) - at + 1;
      if (used < count && ::lseek(fd_, used - count, SEEK_CUR) < 0) return count;
      return used;
    }
  }
  return -1;
}

LineResult ConsoleInput::read_line(CarriageReturns rule) {
  std::size_t scanned = begin_;
  while (true) {
    const void* found = std::memchr(buffer_.data() + scanned, '\n', end_ - scanned);
    if (found != nullptr) {
      return take_line(static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data()), rule);
    }
    scanned = end_;
    if (begin_ > 0) {  // move the waiting bytes to the start of the buffer
      std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
      scanned -= begin_;
      end_ -= begin_;
      begin_ = 0;
    }
    if (end_ == buffer_.size() && !grow()) return {LineStatus::NoMemory, {}, 0};
    const long count = fill();
    if (count < 0) {
      if (errno == EINTR) continue;
      if (errno == EPIPE) return {LineStatus::EndOfInput, {}, EPIPE};
      return {LineStatus::ReadError, {}, errno};
    }
    if (count == 0) {
      if (end_ == begin_) return {LineStatus::EndOfInput, {}, 0};
      // A last line without a line feed still counts as a line.
      if (end_ == buffer_.size() && !grow()) return {LineStatus::NoMemory, {}, 0};
      buffer_[end_++] = '\n';
      continue;
    }
    end_ += static_cast<std::size_t>(count);
  }
}

LineResult ConsoleInput::take_line(std::size_t line_feed, CarriageReturns rule) {
  std::size_t line_end = line_feed;
  while (line_end > begin_ && buffer_[line_end - 1] == '\r') {
    --line_end;
    if (rule == CarriageReturns::DropOne) break;
  }
  const std::string_view text(buffer_.data() + begin_, line_end - begin_);
  begin_ = line_feed + 1;
  return {LineStatus::Ok, text, 0};
}

}  // namespace fpsum::console
