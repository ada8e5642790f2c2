// SPDX-License-Identifier: MIT
// Runs the single-key operations named by the arguments, in order, on the
// controlling terminal and prints one line per operation:
//   read     -> "read <code>"      (read_key)
//   waiting  -> "waiting <0|1>"    (key_waiting)
//   wait     -> "waited"           (wait_for_key)
//   nostdin  -> "nostdin"          (standard input now reads /dev/null)
//   pause    -> (nothing)          (waits for a line on standard input)
// It starts by printing "ready".
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "console/single_key.hpp"

namespace {

void say(const std::string& line) {
  const std::string record = line + "\n";
  (void)!::write(STDOUT_FILENO, record.data(), record.size());
}

void run(std::string_view operation) {
  using namespace fpsum::console;
  if (operation == "read") {
    say("read " + std::to_string(read_key()));
  } else if (operation == "waiting") {
    say(std::string("waiting ") + (key_waiting() ? "1" : "0"));
  } else if (operation == "wait") {
    wait_for_key();
    say("waited");
  } else if (operation == "nostdin") {
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    say("nostdin");
  } else if (operation == "pause") {
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) == 1 && byte != '\n') {}
  } else {
    say("unknown " + std::string(operation));
  }
}

}  // namespace

int main(int argc, char** argv) {
  say("ready");
  for (int i = 1; i < argc; ++i) run(argv[i]);
  return 0;
}
