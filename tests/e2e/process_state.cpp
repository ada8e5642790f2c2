// SPDX-License-Identifier: MIT
// The state of the harness's processes, read from /proc.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "harness.hpp"

namespace fpsum::e2e {
namespace {

// The fields of a process's stat file after its name: state first, then the
// parent's id; "" when the process is gone.
std::string stat_fields(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::string line;
  std::getline(in, line);
  const std::size_t name_end = line.rfind(") ");
  return name_end == std::string::npos ? std::string() : line.substr(name_end + 2);
}

}  // namespace

bool process_stopped(pid_t pid) { return stat_fields(std::to_string(pid)).compare(0, 1, "T") == 0; }

pid_t child_of(pid_t parent) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::istringstream fields(stat_fields(pid));
    char state = 0;
    pid_t its_parent = -1;
    if (fields >> state >> its_parent && its_parent == parent) return std::stoi(pid);
  }
  return -1;
}

}  // namespace fpsum::e2e
