// SPDX-License-Identifier: MIT
// The traceback: the exact layout of its lines, a real walk of this test's
// own stack, the cut at the buffer's end, and the table of code images.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "runtime/image_map.hpp"
#include "runtime/traceback.hpp"

namespace fpsum::runtime {
namespace {

std::string frame_line(std::string_view image, std::uint32_t address) {
  char storage[128];
  TextBuffer out(storage, sizeof storage);
  append_frame_line(out, image, address);
  return std::string(out.view());
}

TEST(TracebackLayout, HeaderColumns) {
  EXPECT_EQ(kTracebackHeader,
            "Image              PC        Routine            Line        Source             \n");
}

TEST(TracebackLayout, FrameLines) {
  EXPECT_EQ(frame_line("fpsum", 0x1234),
            "fpsum              00001234  Unknown               Unknown  Unknown\n");
  EXPECT_EQ(frame_line("libc.so.6", 0xFFFFFFFF),
            "libc.so.6          FFFFFFFF  Unknown               Unknown  Unknown\n");
  EXPECT_EQ(frame_line("a_very_long_image_name.so", 0),
            "a_very_long_image  00000000  Unknown               Unknown  Unknown\n");
}

std::string walk_with_capacity(std::size_t capacity) {
  std::string storage(capacity, '\0');
  TextBuffer out(storage.data(), storage.size());
  append_traceback(out);
  return std::string(out.view());
}

// A walk of this very test: header, then frame lines from the innermost
// outward, among them frames of the test program and of the C library, and
// an end that is not abnormal.
TEST(Traceback, WalksTheCallingThread) {
  prepare_traceback();
  const std::string text = walk_with_capacity(16384);
  ASSERT_EQ(text.rfind(kTracebackHeader, 0), 0u);
  const std::regex frame(R"([^\n]{17}  [0-9A-F]{8}  Unknown {15}Unknown  Unknown)");
  std::istringstream lines(text.substr(kTracebackHeader.size()));
  std::string line;
  int frames = 0;
  while (std::getline(lines, line)) {
    EXPECT_TRUE(std::regex_match(line, frame)) << line;
    ++frames;
  }
  EXPECT_GE(frames, 3);
  EXPECT_NE(text.find("\nruntime_traceback  "), std::string::npos) << text;
  EXPECT_NE(text.find("\nlibc.so.6  "), std::string::npos) << text;
  EXPECT_EQ(text.find("terminated abnormally"), std::string::npos);
}

TEST(Traceback, IsCutAtTheBufferEnd) {
  prepare_traceback();
  const std::string text = walk_with_capacity(kTracebackHeader.size() + 30);
  EXPECT_EQ(text.size(), kTracebackHeader.size() + 30);
  EXPECT_EQ(text.substr(kTracebackHeader.size(), 19), "runtime_traceback  ");
}

class CodeImages : public ::testing::Test {
 protected:
  void TearDown() override { snapshot_code_images(); }
};

TEST_F(CodeImages, OnlyExecutableMappingsOfFilesCount) {
  clear_code_images();
  add_code_image_from_maps_line("55d0c0a00000-55d0c0a05000 r--p 00000000 08:01 1234 /usr/bin/fpsum");
  add_code_image_from_maps_line("55d0c0a05000-55d0c0a09000 r-xp 00005000 08:01 1234 /usr/bin/fpsum");
  add_code_image_from_maps_line("7f0000000000-7f0000100000 r-xp 00000000 00:00 0 ");
  add_code_image_from_maps_line(
      "7f1000000000-7f1000200000 r-xp 00026000 08:01 99   /lib/x86_64-linux-gnu/libstdc++.so.6.0.30");
  add_code_image_from_maps_line("7ffd00000000-7ffd00002000 r-xp 00000000 00:00 0   [vdso]");

  const CodeLocation own = locate_code(0x55d0c0a05010);
  EXPECT_EQ(own.image, "fpsum");
  EXPECT_EQ(own.offset, 0x5010u);
  EXPECT_TRUE(locate_code(0x55d0c0a00010).image.empty());  // not executable
  EXPECT_TRUE(locate_code(0x7f0000000010).image.empty());  // anonymous
  const CodeLocation library = locate_code(0x7f10001fffff);
  EXPECT_EQ(library.image, "libstdc++.so.6.0.");
  EXPECT_EQ(library.offset, 0x225fffu);
  EXPECT_TRUE(locate_code(0x7f1000200000).image.empty());  // one past the end
  EXPECT_EQ(locate_code(0x7ffd00000100).image, "[vdso]");
}

}  // namespace
}  // namespace fpsum::runtime
