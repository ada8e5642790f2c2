// SPDX-License-Identifier: MIT
// Where the catalogs are, found from the running program's own path, so the
// install prefix is never compiled in.
#include "explain/lang/catalog_folder.hpp"

#include <filesystem>
#include <system_error>

namespace fpsum::explain {
namespace {

namespace fs = std::filesystem;

// A build tree holds its catalogs in locale/ beside CMakeCache.txt; its
// programs and tests sit in the tree's top folder or a few folders down.
constexpr int kBuildTreeDepth = 3;

std::string build_tree_catalogs(fs::path folder) {
  std::error_code error;
  for (int level = 0; level <= kBuildTreeDepth && !folder.empty(); ++level) {
    if (fs::is_regular_file(folder / "CMakeCache.txt", error) && fs::is_directory(folder / "locale", error)) {
      return (folder / "locale").string();
    }
    folder = folder.parent_path();
  }
  return {};
}

}  // namespace

// FPSUM_LOCALE_FROM_BIN: the locale folder relative to the bin folder
// ("../share/locale"), set by the build. No path of the build is compiled
// in, so that two builds of one commit in two folders give the same bytes.
std::string catalog_folder() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const fs::path bin = program.parent_path();
  const fs::path installed = (bin / FPSUM_LOCALE_FROM_BIN).lexically_normal();
  if (fs::is_directory(installed, error)) return installed.string();
  const std::string built = build_tree_catalogs(bin);
  return built.empty() ? installed.string() : built;
}

}  // namespace fpsum::explain
