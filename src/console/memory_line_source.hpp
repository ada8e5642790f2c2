// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/line_source.hpp"

namespace fpsum::console {

// Lines held in memory, read as the console input would deliver them (unit
// -4, "CONIN$"): each without its line feed, the carriage returns before it
// dropped by the rule asked for. After the last line every read ends with
// `end_status` (end of input unless set otherwise).
class MemoryLineSource final : public LineSource {
 public:
  explicit MemoryLineSource(std::vector<std::string> lines) : lines_(std::move(lines)) {
    for (const std::string& line : lines_) {
      std::string_view text = line;
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      drop_one_.push_back(text);
      while (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      drop_all_.push_back(text);
    }
  }

  // The lines are cut once, up front, so that a read costs what a read of
  // a buffered line costs.
  LineResult read_line(CarriageReturns rule) override {
    if (next_ == lines_.size()) return {end_status_, {}, end_os_error_};
    const std::size_t line = next_++;
    return {LineStatus::Ok, rule == CarriageReturns::DropOne ? drop_one_[line] : drop_all_[line], 0};
  }
  runtime::UnitName name() const override { return {-4, "CONIN$"}; }

  void rewind() { next_ = 0; }
  std::size_t lines_read() const { return next_; }
  void fail_at_end(LineStatus status, int os_error) {
    end_status_ = status;
    end_os_error_ = os_error;
  }

 private:
  std::vector<std::string> lines_;
  std::vector<std::string_view> drop_one_;
  std::vector<std::string_view> drop_all_;
  std::size_t next_ = 0;
  LineStatus end_status_ = LineStatus::EndOfInput;
  int end_os_error_ = 0;
};

}  // namespace fpsum::console
