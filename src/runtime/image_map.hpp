// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

namespace fpsum::runtime {

// Where a code address lies: the file name of the executable or library that
// holds it, cut to the 17 characters a traceback shows, and its offset from
// the image's load address.
struct CodeLocation {
  std::string_view image;  // empty when no mapped image holds the address
  std::uintptr_t offset = 0;
};

// Reads the executable mappings of the process (/proc/self/maps) into a fixed
// table. Called at start-up, where reading a file is allowed; the lookups
// afterwards touch only the table, so a signal handler may make them.
void snapshot_code_images();

// The image and offset of `address`, from the last snapshot.
CodeLocation locate_code(std::uintptr_t address) noexcept;

// Parses one line of /proc/self/maps into the table when it maps code;
// exposed for tests of the parser.
void add_code_image_from_maps_line(std::string_view line);
void clear_code_images();

}  // namespace fpsum::runtime
