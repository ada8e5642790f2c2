// SPDX-License-Identifier: MIT
#include "runtime/image_map.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace fpsum::runtime {
namespace {

// Matches the 17 characters a traceback shows; a longer file name keeps only its first 17.
constexpr std::size_t kShownNameLength = 17;
constexpr std::size_t kMaxImages = 256;

struct CodeImage {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
  // Example: a mapping starting at 0x7f0000001000 with file offset 0x1000 gets load base
  // 0x7f0000000000, so address 0x7f0000001234 reports offset 0x1234.
  std::uintptr_t load_base = 0;  // start minus the mapping's file offset
  // Not NUL-terminated; name_length tells how many characters are valid.
  std::array<char, kShownNameLength> name{};
  std::size_t name_length = 0;
};

// Filled by snapshot_code_images at start-up and only read afterwards, which is why locate_code
// needs no lock.
std::array<CodeImage, kMaxImages> images;
std::size_t image_count = 0;

std::uintptr_t parse_hex(std::string_view text) {
  std::uintptr_t value = 0;
  // When the text is not hexadecimal, from_chars leaves value at 0.
  std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return value;
}

// Splits off the next blank-separated word of `line`.
std::string_view next_word(std::string_view& line) {
  // Leading blanks are skipped; a line of blanks alone yields an empty word and empties the line.
  const std::size_t begin = line.find_first_not_of(' ');
  if (begin == std::string_view::npos) {
    line = {};
    return {};
  }
  line.remove_prefix(begin);
  // Without a further blank the word runs to the end of the line.
  const std::size_t end = std::min(line.find(' '), line.size());
  const std::string_view word = line.substr(0, end);
  line.remove_prefix(end);
  return word;
}

}  // namespace

void clear_code_images() { image_count = 0; }

// A line reads "start-end perms offset dev inode path"; only executable
// mappings of a named file matter to a traceback.
void add_code_image_from_maps_line(std::string_view line) {
  // Once 256 images are recorded, later lines are dropped silently.
  if (image_count == kMaxImages) return;
  const std::string_view range = next_word(line);
  const std::string_view perms = next_word(line);
  const std::string_view offset = next_word(line);
  next_word(line);  // device
  next_word(line);  // inode
  // Anonymous mappings have no path after the inode, so they find no start here and are skipped
  // below.
  const std::size_t path_begin = line.find_first_not_of(' ');
  const std::size_t dash = range.find('-');
  // The third permission character is the execute flag; only mappings with 'x' there are kept.
  if (perms.size() < 3 || perms[2] != 'x' || dash == std::string_view::npos ||
      path_begin == std::string_view::npos) {
    return;
  }
  const std::string_view path = line.substr(path_begin);
  // With no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is the name;
  // "/usr/lib/libc.so.6" gives "libc.so.6".
  const std::string_view name = path.substr(path.rfind('/') + 1);
  CodeImage& image = images[image_count++];
  image.start = parse_hex(range.substr(0, dash));
  image.end = parse_hex(range.substr(dash + 1));
  image.load_base = image.start - parse_hex(offset);
  image.name_length = std::min(name.size(), kShownNameLength);
  std::copy_n(name.data(), image.name_length, image.name.data());
}

void snapshot_code_images() {
  clear_code_images();
  // If the file cannot be opened, the table stays empty and every lookup finds no image.
  const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  std::string text;
  char chunk[4096];
  ssize_t count = 0;
  while ((count = ::read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(count));
  ::close(fd);
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    add_code_image_from_maps_line(rest.substr(0, end));
    // The min keeps a last line with no trailing newline from removing past the end.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
}

CodeLocation locate_code(std::uintptr_t address) noexcept {
  // Linear search over the recorded images; the first range holding the address wins.
  for (std::size_t i = 0; i < image_count; ++i) {
    const CodeImage& image = images[i];
    if (address >= image.start && address < image.end) {
      return {{image.name.data(), image.name_length}, address - image.load_base};
    }
  }
  // An empty image name with offset 0 means no recorded mapping holds the address.
  return {};
}

}  // namespace fpsum::runtime
