// SPDX-License-Identifier: MIT
// Many runs of fpsum-explain in one process, for the web tests' oracle:
// each run is the program's whole work (run_program, which its main only
// calls) with its standard output and error caught in files. Starting the
// program 2,400 times would cost minutes on a loaded machine.
//
// Input: runs, each "COUNT\0ARG\0...ARG\0" (COUNT arguments after it).
// Output: per run "STATUS STDOUT_SIZE STDERR_SIZE\n", then those bytes.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "explain/explain_program.hpp"

namespace {

// A file that stands in for one of the program's standard streams: the
// stream's descriptor shares the file's offset, so rewinding the file
// rewinds the stream's writes too.
class CaughtStream {
 public:
  CaughtStream(std::FILE* stream, int descriptor) : stream_(stream), file_(std::tmpfile()) {
    if (file_ == nullptr || dup2(fileno(file_), descriptor) < 0) std::abort();
  }
  void start() {
    std::fflush(stream_);
    if (ftruncate(fileno(file_), 0) != 0) std::abort();
    std::rewind(file_);
    std::clearerr(stream_);
  }
  std::string finish() {
    std::fflush(stream_);
    std::string bytes;
    std::rewind(file_);
    char block[65536];
    for (std::size_t count; (count = std::fread(block, 1, sizeof block, file_)) > 0;) bytes.append(block, count);
    return bytes;
  }

 private:
  std::FILE* stream_;
  std::FILE* file_;
};

}  // namespace

int main() {
  const std::string input(std::istreambuf_iterator<char>(std::cin), {});
  const int results = dup(STDOUT_FILENO);
  CaughtStream out(stdout, STDOUT_FILENO), err(stderr, STDERR_FILENO);
  std::size_t at = 0;
  const auto field = [&] {
    const std::size_t end = input.find('\0', at);
    std::string text = input.substr(at, end - at);
    at = end + 1;
    return text;
  };
  while (at < input.size()) {
    const std::size_t count = std::stoul(field());
    std::vector<std::string> arguments;
    for (std::size_t i = 0; i < count; ++i) arguments.push_back(field());
    out.start();
    err.start();
    const int status = fpsum::explain::run_program(arguments);
    const std::string written = out.finish(), complained = err.finish();
    const std::string record = std::to_string(status) + " " + std::to_string(written.size()) + " " +
                               std::to_string(complained.size()) + "\n" + written + complained;
    for (std::size_t done = 0; done < record.size();) {
      const ssize_t count = write(results, record.data() + done, record.size() - done);
      if (count <= 0) return 1;
      done += static_cast<std::size_t>(count);
    }
  }
  return 0;
}
