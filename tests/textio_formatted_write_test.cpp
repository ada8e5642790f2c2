// SPDX-License-Identifier: MIT
// Record output: formats as data, the record layer's bytes and its cut.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "console/output_unit.hpp"
#include "textio/format.hpp"
#include "textio/formatted_write.hpp"

namespace fpsum::textio {
namespace {

// A unit over an unlinked temporary file whose bytes the test reads back.
class FileUnit {
 public:
  // Creates the file from the template and removes its name at once, so it vanishes when the
  // descriptor is closed. It then writes any initial bytes and rewinds to offset 0, so the unit
  // starts at the beginning of the file; with cut set, its first record lands on the old content
  // rather than after it.
  explicit FileUnit(std::string_view initial = {}, bool cut = false) {
    char name[] = "/tmp/fpsum-record-XXXXXX";
    // mkstemp replaces the XXXXXX in name in place, so the unlink below removes the file that was
    // actually created.
    fd_ = ::mkstemp(name);
    ::unlink(name);
    EXPECT_EQ(::write(fd_, initial.data(), initial.size()), static_cast<ssize_t>(initial.size()));
    ::lseek(fd_, 0, SEEK_SET);
    unit_ = std::make_unique<console::OutputUnit>(fd_, 1, "test", cut);
  }
  ~FileUnit() { ::close(fd_); }
  console::OutputUnit& unit() { return *unit_; }
  std::string bytes() const {
    // The length comes from seeking to the end; pread then reads from offset 0 without relying on
    // the descriptor's current position.
    std::string all(static_cast<std::size_t>(::lseek(fd_, 0, SEEK_END)), '\0');
    EXPECT_EQ(::pread(fd_, all.data(), all.size(), 0), static_cast<ssize_t>(all.size()));
    return all;
  }

 private:
  int fd_;
  std::unique_ptr<console::OutputUnit> unit_;
};

// parse is constexpr, so this list is built at compile time. The 1P prefix becomes its own
// ScaleFactor descriptor with scale 1 ahead of the G edit. The G edit carries width 15, 7 digits
// and 2 exponent digits, and the trailing $ becomes NoAdvance, giving 5 entries in all.
TEST(FormatParse, CompilesDescriptorLists) {
  constexpr Format format = Format::parse("(/,A,1PG15.7E2,$)");
  const auto list = format.descriptors();
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0].kind, DescriptorKind::Slash);
  EXPECT_EQ(list[1].kind, DescriptorKind::Text);
  EXPECT_EQ(list[2].kind, DescriptorKind::ScaleFactor);
  EXPECT_EQ(list[2].scale, 1);
  EXPECT_EQ(list[3].kind, DescriptorKind::EditG);
  EXPECT_EQ(list[3].width, 15);
  EXPECT_EQ(list[3].digits, 7);
  EXPECT_EQ(list[3].exponent_digits, 2);
  EXPECT_EQ(list[4].kind, DescriptorKind::NoAdvance);
  // An A with an explicit width keeps it, so A1 gives width 1.
  EXPECT_EQ(Format::parse("(A1)").descriptors()[0].width, 1);
}

// One table row: name becomes the test's suffix through the name generator below, run writes to a
// fresh unit, and bytes is the whole file expected afterwards.
struct StatementCase {
  const char* name;
  // This is a plain function pointer, so each case's lambda must be captureless; that is why the
  // formats the lambdas use are namespace constants.
  void (*run)(console::OutputUnit&);
  std::string bytes;
};

class FormattedStatement : public testing::TestWithParam<StatementCase> {};

TEST_P(FormattedStatement, WritesExactBytes) {
  // Each case gets its own empty file with no cut, so bytes compares only what that case wrote.
  FileUnit file;
  GetParam().run(file.unit());
  EXPECT_EQ(file.bytes(), GetParam().bytes);
}

constexpr Format kEmptyThenText = Format::parse("(/,A)");
constexpr Format kTextNoAdvance = Format::parse("(A,$)");
constexpr Format kTwoEmptyThenPrompt = Format::parse("(/,/,A,$)");
constexpr Format kTwoRecords = Format::parse("(A,/,A)");
constexpr Format kText = Format::parse("(A)");

INSTANTIATE_TEST_SUITE_P(
    RecordLayer, FormattedStatement,
    testing::Values(
        StatementCase{"EmptyRecordThenText",
                      [](console::OutputUnit& u) { write_formatted(u, kEmptyThenText, {"Apasa orice tasta"}); },
                      "\r\nApasa orice tasta\r\n"},
        StatementCase{"NoAdvanceThenNextRecordOnSameLine",
                      [](console::OutputUnit& u) {
                        // The $ leaves the record open, so the next statement's text joins the
                        // same line and a single CRLF ends both.
                        write_formatted(u, kTextNoAdvance, {"Introdu x: "});
                        write_formatted(u, kText, {"next"});
                      },
                      "Introdu x: next\r\n"},
        StatementCase{"TwoEmptyRecordsThenOpenPrompt",
                      [](console::OutputUnit& u) { write_formatted(u, kTwoEmptyThenPrompt, {"Alt x (Y,y/char): "}); },
                      "\r\n\r\nAlt x (Y,y/char): "},
        StatementCase{"SlashInsideOneStatement",
                      [](console::OutputUnit& u) { write_formatted(u, kTwoRecords, {"sum   = x +a -x", "sum_1 = x -x +a;"}); },
                      "sum   = x +a -x\r\nsum_1 = x -x +a;\r\n"},
        StatementCase{"FormatRestartsForRemainingItems",
                      [](console::OutputUnit& u) { write_formatted(u, kText, {"x = \"foarte mare\"", "a = \"mic\""}); },
                      "x = \"foarte mare\"\r\na = \"mic\"\r\n"},
        StatementCase{"TrailingBlanksOfTextKept",
                      [](console::OutputUnit& u) { write_formatted(u, kText, {"ab  "}); },
                      "ab  \r\n"},
        StatementCase{"LongRecordGrowsAndStaysWhole",
                      [](console::OutputUnit& u) {
                        // 200 characters in one record must come out as one unbroken line followed
                        // by a single CRLF.
                        const std::string long_text(200, 'z');
                        write_formatted(u, kText, {std::string_view(long_text)});
                      },
                      std::string(200, 'z') + "\r\n"}),
    [](const testing::TestParamInfo<StatementCase>& info) { return std::string(info.param.name); });

TEST(RecordLayer, RecordsLargerThanOneWritePieceArriveWhole) {
  FileUnit file;
  // 300000 bytes in one record: the file must hold every byte in order, followed by exactly one
  // CRLF.
  const std::string huge(300000, 'q');
  write_formatted(file.unit(), kText, {std::string_view(huge)});
  EXPECT_EQ(file.bytes(), huge + "\r\n");
}

TEST(RecordLayer, FileIsCutBehindItsFirstRecordOnly) {
  // The file starts with 502 bytes. The first record leaves only its own 7 bytes behind, and the
  // second is appended without another cut.
  FileUnit file(std::string(500, 'o') + "\r\n", /*cut=*/true);
  write_formatted(file.unit(), kText, {"first"});
  EXPECT_EQ(file.bytes(), "first\r\n");
  write_formatted(file.unit(), kText, {"second"});
  EXPECT_EQ(file.bytes(), "first\r\nsecond\r\n");
}

TEST(RecordLayer, ScaleFactorAndFieldReserveExactWidth) {
  // Whatever the field holds, it occupies exactly w columns after the text.
  FileUnit file;
  constexpr Format kLabelAndField = Format::parse("(A,1PG15.7)");
  // 1P with G15.7 on 1.0 reserves a field of exactly 15 columns, so 4 bytes of label, 15 of field
  // and the 2-byte CRLF give 21.
  write_formatted(file.unit(), kLabelAndField, {" x =", RealValue{1.0f}});
  const std::string bytes = file.bytes();
  EXPECT_EQ(bytes.size(), 4u + 15u + 2u);
  EXPECT_EQ(bytes.substr(0, 4), " x =");
}

}  // namespace
}  // namespace fpsum::textio
