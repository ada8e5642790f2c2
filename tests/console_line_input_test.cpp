// SPDX-License-Identifier: MIT
// Line input: lines from pipes, files and terminals, and A editing into text fields.
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "console/console_input.hpp"
#include "test_name.hpp"
#include "textio/text_field_read.hpp"

namespace fpsum::console {
namespace {

// Feeds `bytes` through a pipe (written in one go, as a paste would) or a file.
class InputFixture {
 public:
  // ConsoleInput reads the descriptor directly, so both kinds must give the same lines: a regular
  // file is written in full and rewound, and a pipe is filled from a thread.
  InputFixture(std::string_view bytes, bool regular_file) {
    if (regular_file) {
      char name[] = "/tmp/fpsum-input-XXXXXX";
      // The name is removed at once; the open descriptor keeps the file alive until it is closed.
      read_fd_ = ::mkstemp(name);
      ::unlink(name);
      EXPECT_EQ(::write(read_fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      ::lseek(read_fd_, 0, SEEK_SET);
    } else {
      // Written from a thread: a long input would not fit in the pipe at once.
      int fds[2];
      // SIGPIPE is ignored so that, when the read end is closed before all is written, the
      // writer's write fails and its thread ends instead of the signal killing the test process.
      EXPECT_EQ(::pipe(fds), 0);
      ::signal(SIGPIPE, SIG_IGN);
      writer_ = std::thread([write_fd = fds[1], data = std::string(bytes)] {
        std::string_view rest = data;
        while (!rest.empty()) {
          const ssize_t n = ::write(write_fd, rest.data(), rest.size());
          // A failed write ends the thread; this happens when the destructor closed the read end
          // first.
          if (n <= 0) break;
          rest.remove_prefix(static_cast<std::size_t>(n));
        }
        ::close(write_fd);
      });
      read_fd_ = fds[0];
    }
    input_ = std::make_unique<ConsoleInput>(read_fd_, -4, "CONIN$");
  }
  ~InputFixture() {
    ::close(read_fd_);
    // The read end is closed before the join, so a writer blocked on a full pipe gets an error and
    // the join returns.
    if (writer_.joinable()) writer_.join();
  }
  ConsoleInput& input() { return *input_; }
  // Bytes still unread on the descriptor: what a later reader would get.
  std::string rest() {
    // Reads one byte at a time until read returns 0 or fails, so it shows exactly the bytes
    // read_line left behind.
    std::string out;
    char c;
    while (::read(read_fd_, &c, 1) == 1) out += c;
    return out;
  }

 private:
  int read_fd_;
  std::thread writer_;
  std::unique_ptr<ConsoleInput> input_;
};

std::vector<std::string> all_lines(ConsoleInput& input, CarriageReturns rule) {
  std::vector<std::string> lines;
  while (true) {
    // Stops at the first status that is not Ok, so end of input and a read error both end the
    // list.
    const LineResult result = input.read_line(rule);
    if (result.status != LineStatus::Ok) break;
    lines.emplace_back(result.text);
  }
  return lines;
}

class LineSplitting : public testing::TestWithParam<bool> {};

TEST_P(LineSplitting, TerminatorsAndLastLine) {
  // With DropOne only one CR before the LF is dropped: "a b\r\n" loses its CR, "end\r\r\n" keeps
  // one, and "last", with no line feed, still counts as a line.
  InputFixture fixture("a b\r\nplain\n\nend\r\r\nlast", GetParam());
  EXPECT_EQ(all_lines(fixture.input(), CarriageReturns::DropOne),
            (std::vector<std::string>{"a b", "plain", "", "end\r", "last"}));
}

TEST_P(LineSplitting, FreeFormReadsDropEveryCarriageReturnBeforeTheLineFeed) {
  InputFixture fixture("1.5\r\r\n", GetParam());
  EXPECT_EQ(all_lines(fixture.input(), CarriageReturns::DropAll), (std::vector<std::string>{"1.5"}));
}

TEST_P(LineSplitting, NothingBeyondTheLineIsConsumed) {
  InputFixture fixture("first\nsecond\n", GetParam());
  EXPECT_EQ(fixture.input().read_line(CarriageReturns::DropOne).text, "first");
  EXPECT_EQ(fixture.rest(), "second\n");
}

TEST_P(LineSplitting, EmptyInputIsEndOfInput) {
  InputFixture fixture("", GetParam());
  EXPECT_EQ(fixture.input().read_line(CarriageReturns::DropOne).status, LineStatus::EndOfInput);
}

TEST_P(LineSplitting, LongLineGrowsTheBuffer) {
  // 100000 bytes is more than a Linux pipe holds by default (64 KiB), which is why the fixture
  // writes from a thread.
  const std::string long_line(100000, 'x');
  InputFixture fixture(long_line + "\nnext\n", GetParam());
  EXPECT_EQ(all_lines(fixture.input(), CarriageReturns::DropOne),
            (std::vector<std::string>{long_line, "next"}));
}

INSTANTIATE_TEST_SUITE_P(PipeAndFile, LineSplitting, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "RegularFile" : "Pipe";
                         });

TEST(LineInputTerminal, TwoLinesTypedAheadAreReadAsTwoLines) {
  int master, slave;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(::write(master, "one\rtwo\r", 8), 8);  // Enter sends CR; the terminal maps it to LF
  // Both lines are in the terminal's buffer before the first read, and each read_line must return
  // one of them, not both.
  ConsoleInput input(slave, -4, "CONIN$");
  EXPECT_EQ(input.read_line(CarriageReturns::DropOne).text, "one");
  EXPECT_EQ(input.read_line(CarriageReturns::DropOne).text, "two");
  ::close(master);
  ::close(slave);
}

// line is what is typed, length the field's size, edit_width the A descriptor's width with 0 for a
// bare A, and field the contents expected.
struct FieldCase {
  const char* line;
  std::size_t length;
  int edit_width;
  std::string field;
};

class TextFieldRead : public testing::TestWithParam<FieldCase> {};

TEST_P(TextFieldRead, FillsFieldFromLine) {
  const FieldCase& c = GetParam();
  InputFixture fixture(std::string(c.line) + "\nnext\n", false);
  textio::TextField field(c.length);
  textio::read_text_field(fixture.input(), field, c.edit_width);
  EXPECT_EQ(field.view(), c.field);
  // The rest of the line is dropped: the next read starts on the next line.
  EXPECT_EQ(fixture.input().read_line(CarriageReturns::DropOne).text, "next");
}

// A short line is padded with blanks, and a longer one fills the field with its first length
// characters (100 typed, 80 kept). With a width, A3 reading "abc" into a field of 1 keeps only
// "c", while A2 reading "ab" into a field of 4 gives "ab  ".
INSTANTIATE_TEST_SUITE_P(
    AEditing, TextFieldRead,
    testing::Values(FieldCase{"", 80, 0, std::string(80, ' ')},
                    FieldCase{"  abc", 80, 0, "  abc" + std::string(75, ' ')},
                    FieldCase{"a\tb", 80, 0, "a\tb" + std::string(77, ' ')},
                    FieldCase{"0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789",
                              80, 0, "01234567890123456789012345678901234567890123456789012345678901234567890123456789"},
                    FieldCase{"", 1, 1, " "}, FieldCase{"dx", 1, 1, "d"}, FieldCase{" d", 1, 1, " "},
                    FieldCase{"abc", 1, 3, "c"}, FieldCase{"ab", 4, 2, "ab  "}),
    [](const testing::TestParamInfo<FieldCase>& info) {
      // "A3_Into1_abc": the edit descriptor, the field length, the line typed.
      const FieldCase& c = info.param;
      // For edit_width 0 the width digits are left out, so a bare A gives "A_Into80_" followed by
      // the line's name.
      return "A" + (c.edit_width > 0 ? std::to_string(c.edit_width) : std::string()) + "_Into" +
             std::to_string(c.length) + "_" + testing_names::text_name(c.line);
    });

}  // namespace
}  // namespace fpsum::console
