// SPDX-License-Identifier: MIT
// Where the catalogs are, found from the running program's own path, so the
// install prefix is never compiled in.
#include "explain/lang/catalog_folder.hpp"

#include <filesystem>
#include <system_error>

namespace fpsum::explain {
namespace {

namespace fs = std::filesystem;

// FPSUM_LOCALE_FROM_BIN: the locale folder relative to the bin folder
// ("../share/locale"); FPSUM_BUILD_DIR: the build tree. Both set by the build.
bool inside(const fs::path& folder, const fs::path& tree) {
  std::error_code error;
  const fs::path relative = fs::weakly_canonical(folder, error).lexically_relative(fs::weakly_canonical(tree, error));
  return !error && !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::string catalog_folder() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const fs::path bin = program.parent_path();
  const fs::path installed = (bin / FPSUM_LOCALE_FROM_BIN).lexically_normal();
  if (fs::is_directory(installed, error) || !inside(bin, FPSUM_BUILD_DIR)) return installed.string();
  return (fs::path(FPSUM_BUILD_DIR) / "locale").string();
}

}  // namespace fpsum::explain
