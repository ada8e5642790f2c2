// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

#include "console/line_source.hpp"

namespace fpsum::console {

// Line reader over a file descriptor; the console input is standard input,
// unit -4, "CONIN$". It never takes a byte beyond the current line from a
// pipe or a file, so a shared input stays where the next reader expects it.
class ConsoleInput final : public LineSource {
 public:
  ConsoleInput(int fd, int number, std::string file_name);

  // Standard input, connected on first use.
  static ConsoleInput& standard_input();

  LineResult read_line(CarriageReturns rule) override;
  runtime::UnitName name() const override { return {number_, file_name_}; }

 private:
  enum class Kind : unsigned char { Terminal, RegularFile, Stream };

  // Reads more bytes after the waiting ones; returns the count, 0 at end of
  // input, or -1 with errno set.
  long fill();
  bool grow();
  LineResult take_line(std::size_t line_feed, CarriageReturns rule);

  int fd_;
  int number_;
  std::string file_name_;
  Kind kind_;
  std::string buffer_;
  std::size_t begin_ = 0;  // first byte not yet delivered
  std::size_t end_ = 0;    // end of the bytes read so far
};

}  // namespace fpsum::console
