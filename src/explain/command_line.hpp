// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "explain/model/format.hpp"

namespace fpsum::explain {

// What the command line asks for.
struct Options {
  bool help = false;
  bool version = false;
  bool no_ftz = false;      // --no-ftz: gradual underflow for single and double
  bool all_digits = false;  // --all-digits
  bool terse = false;       // --terse: no lines that tell what the words mean
  bool batch = false;       // --batch [FILE]
  bool exact = false;       // --exact: exact decimal columns in a batch
  bool json = false;        // --json: JSON lines instead of CSV
  bool words = false;       // --words: the verdict in words in a batch
  std::optional<std::string> language;  // --lang ro|en
  std::string batch_file = "-";
  unsigned jobs = 0;  // --jobs N: threads for a batch; 0: one per processor, at most 8
  std::optional<std::string> plot_file;  // --plot FILE.svg
  std::optional<std::uint64_t> repeat;  // --repeat N: s = s + a, N times
  int plot_range = 0;                    // --range K: a from 0 to K ulp(x); 0 when not given
  int plot_log = 0;                      // --log K: a from ulp/2^K to 2^K ulp, log-scaled; 0 when not given
  Format format = Format::Single;
  std::vector<std::string> numbers;  // X [A], or the x of each series of a plot
};

// Reads the arguments after the program name. Returns false with a message
// in `error` when they are not a valid use (exit status 2).
bool parse_command_line(const std::vector<std::string>& arguments, Options& options, std::string& error);

// The language --lang asks for, when it asks for one the program speaks:
// read before the rest of the command line, so that the messages about it
// are already in that language.
std::optional<std::string> language_option(const std::vector<std::string>& arguments);

// The text of --help, in the language in use.
std::string usage_text();

}  // namespace fpsum::explain
