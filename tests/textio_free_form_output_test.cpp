// SPDX-License-Identifier: MIT
// Free-form output: the records the dialogue writes, byte for byte, read
// back from a temporary file behind a real output unit.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "textio/free_form_output.hpp"

namespace fpsum::textio {
namespace {

// file_ is declared before unit_, so the temporary file exists when unit_ is built over its
// descriptor.
class FreeFormOutput : public ::testing::Test {
 protected:
  FreeFormOutput() : file_(std::tmpfile()), unit_(fileno(file_), 1, "free-form", false) {}
  ~FreeFormOutput() override { std::fclose(file_); }

  // Everything written to the unit so far.
  std::string bytes() const {
    // Reads from offset 0 in 4096-byte pieces until pread returns 0 or an error, so the result
    // does not depend on the stream's position.
    std::string text;
    char chunk[4096];
    for (off_t offset = 0;;) {
      const ssize_t count = ::pread(fileno(file_), chunk, sizeof chunk, offset);
      if (count <= 0) return text;
      text.append(chunk, static_cast<std::size_t>(count));
      offset += count;
    }
  }
  // Builds a record by hand and marks it not to advance before writing it, which leaves the line
  // open the way a $ prompt does.
  void write_prompt_without_advance(std::string_view prompt) {
    unit_.start_record();
    unit_.place(prompt);
    unit_.set_no_advance();
    unit_.write_record();
  }

  std::FILE* file_;
  console::OutputUnit unit_;
};

TEST_F(FreeFormOutput, UlpLines) {
  // Each free-form record starts with one blank. A real is written to the precision of its type,
  // with a longer exponent field for binary64 and binary128, and zero still comes out in exponent
  // form.
  write_free_form(unit_, {std::string_view("ULP(x): "), RealValue{std::ldexp(1.0f, -23)}});
  write_free_form(unit_, {std::string_view("ULP8(x): "), RealValue{std::ldexp(1.0, -52)}});
  write_free_form(unit_, {std::string_view("ULP16(x): "),
                          RealValue{Binary128::from_words(0x3F8F0000, 0, 0, 0)}});  // 2^-112
  write_free_form(unit_, {std::string_view("ULP(x): "), RealValue{0.0f}});
  EXPECT_EQ(bytes(),
            " ULP(x):   1.1920929E-07\r\n"
            " ULP8(x):   2.220446049250313E-016\r\n"
            " ULP16(x):   1.925929944387235853055977942584927E-0034\r\n"
            " ULP(x):   0.0000000E+00\r\n");
}

TEST_F(FreeFormOutput, ReportLines) {
  write_free_form(unit_, {std::string_view("(a =ulp)")});
  // 1.0e8 prints in exponent form, while 2.5 prints in fixed form followed by blanks.
  write_free_form(unit_, {std::string_view("(x+a: "), RealValue{100000008.0f}, std::string_view(")")});
  write_free_form(unit_, {std::string_view("(x+a: "), RealValue{2.5f}, std::string_view(")")});
  EXPECT_EQ(bytes(),
            " (a =ulp)\r\n"
            " (x+a:   1.0000001E+08 )\r\n"
            " (x+a:    2.500000     )\r\n");
}

TEST_F(FreeFormOutput, EmptyListWritesOneBlank) {
  // An empty list still writes a record, consisting of its leading blank and the CRLF.
  write_free_form(unit_, {});
  EXPECT_EQ(bytes(), " \r\n");
}

TEST_F(FreeFormOutput, RecordAfterNoAdvancePromptContinuesItsLine) {
  write_prompt_without_advance("Alt x (Y,y/char): ");
  // The prompt ends in a blank, and the record adds its leading blank ahead of the text's own
  // blank, so three blanks follow the colon on the same line.
  write_free_form(unit_, {std::string_view(" Output File: \""), std::string_view("Sum-abc.rez"),
                          std::string_view("\"")});
  write_prompt_without_advance("Alt x (Y,y/char): ");
  write_free_form(unit_, {});
  EXPECT_EQ(bytes(),
            "Alt x (Y,y/char):   Output File: \"Sum-abc.rez\"\r\n"
            "Alt x (Y,y/char):  \r\n");
}

TEST_F(FreeFormOutput, LongFileNameWrapsOverThreeRecords) {
  // The first record holds the leading blank and the 15-character label, 16 columns in all. The
  // 88-character name does not fit after them, so it moves to a new record: that record fills 80
  // columns with its blank and 79 characters, and the last 9 characters go to a third record with
  // the closing quote.
  const std::string name = "Sum-" + std::string(80, 't') + ".rez";  // 88 characters
  write_free_form(unit_, {std::string_view(" Output File: \""), std::string_view(name),
                          std::string_view("\"")});
  EXPECT_EQ(bytes(), "  Output File: \"\r\n"
                     " " + name.substr(0, 79) + "\r\n"
                     " " + name.substr(79) + "\"\r\n");
}

TEST_F(FreeFormOutput, NameFitsUpToSixtyFourCharacters) {
  const std::string fits(64, 'n');
  const std::string moves(65, 'm');
  // 16 columns of label plus 64 characters fill exactly 80, so that name stays on the line; 65
  // characters would reach 81, so that name moves to its own record.
  write_free_form(unit_, {std::string_view(" Output File: \""), std::string_view(fits)});
  write_free_form(unit_, {std::string_view(" Output File: \""), std::string_view(moves)});
  EXPECT_EQ(bytes(), "  Output File: \"" + fits + "\r\n" +
                         "  Output File: \"\r\n"
                         " " + moves + "\r\n");
}

TEST_F(FreeFormOutput, RealThatDoesNotFitStartsTheNextRecordWithoutBlank) {
  const std::string text(50, 'x');
  // 50 characters after the leading blank use 51 columns and the binary128 field does not fit, so
  // the next record begins with the field's own blanks rather than an added one.
  write_free_form(unit_, {std::string_view(text), RealValue{b128::kOne}});
  EXPECT_EQ(bytes(), " " + text + "\r\n" + "   1.00000000000000000000000000000000      \r\n");
}

// Whatever the lengths, no record exceeds 80 columns and no character is
// lost or reordered.
TEST_F(FreeFormOutput, RecordsNeverExceedTheLineWidth) {
  std::string expected_text;
  // 11 lengths of the first text (0 to 170 by 17) and 14 of the second (0 to 169 by 13) give 154
  // records.
  for (std::size_t first = 0; first <= 170; first += 17) {
    for (std::size_t second = 0; second <= 170; second += 13) {
      const std::string a(first, 'a');
      const std::string b(second, 'b');
      write_free_form(unit_, {std::string_view(a), RealValue{1.5}, std::string_view(b)});
      // The expected text has no blanks; once blanks are removed, the binary64 1.5 must read as
      // 1.50000000000000.
      expected_text += a + "1.50000000000000" + b;
    }
  }
  std::string all = bytes();
  std::string text;
  // Each record must end in CRLF and hold at most 80 columns. Removing blanks loses no item
  // characters, because the items contain none.
  for (std::size_t start = 0; start < all.size();) {
    const std::size_t end = all.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - start, 80u);
    for (std::size_t i = start; i < end; ++i) {
      if (all[i] != ' ') text += all[i];
    }
    start = end + 2;
  }
  EXPECT_EQ(text, expected_text);
}

}  // namespace
}  // namespace fpsum::textio
