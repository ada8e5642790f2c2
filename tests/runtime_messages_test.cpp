// SPDX-License-Identifier: MIT
// The message catalogue and the message line: every entry's exact first line,
// its prefix and the exit status it leaves, and the heap-free text building
// underneath.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "runtime/diagnostics.hpp"
#include "runtime/message_catalogue.hpp"
#include "runtime/message_line.hpp"
#include "runtime/traceback.hpp"
#include "runtime_child_process.hpp"

namespace fpsum::runtime {
namespace {

using runtime_test::first_line;
using runtime_test::run_in_child;

// An entry number and the exact first line issue_diagnostic should write for it.
struct CatalogueCase {
  int number;
  const char* line;  // with unit -4 and file CONIN$ where the text takes them
};

// Messages 172 and 200 are checked in their own tests below, since 172 takes an exception code and
// 200 returns instead of ending the run.
constexpr CatalogueCase kCatalogue[] = {
    {9, "forrtl: severe (9): permission to access file denied, unit -4, file CONIN$\r\n"},
    {24, "forrtl: severe (24): end-of-file during read, unit -4, file CONIN$\r\n"},
    {28, "forrtl: severe (28): CLOSE error, unit -4, file CONIN$\r\n"},
    {29, "forrtl: severe (29): file not found, unit -4, file CONIN$\r\n"},
    {30, "forrtl: severe (30): open failure, unit -4, file CONIN$\r\n"},
    {38, "forrtl: severe (38): error during write, unit -4, file CONIN$\r\n"},
    {39, "forrtl: severe (39): error during read, unit -4, file CONIN$\r\n"},
    {41, "forrtl: severe (41): insufficient virtual memory\r\n"},
    {43, "forrtl: severe (43): file name specification error, unit -4, file CONIN$\r\n"},
    {47, "forrtl: severe (47): write to READONLY file, unit -4, file CONIN$\r\n"},
    {59, "forrtl: severe (59): list-directed I/O syntax error, unit -4, file CONIN$\r\n"},
    {64, "forrtl: severe (64): input conversion error, unit -4, file CONIN$\r\n"},
    {66, "forrtl: severe (66): output statement overflows record, unit -4, file CONIN$\r\n"},
    {98, "forrtl: severe (98): cannot allocate memory for the file buffer - out of memory, "
         "unit -4, file CONIN$\r\n"},
    {157, "forrtl: severe (157): Program Exception - access violation\r\n"},
    {158, "forrtl: severe (158): Program Exception - datatype misalignment\r\n"},
    {159, "forrtl: severe (159): Program Exception - breakpoint\r\n"},
    {160, "forrtl: severe (160): Program Exception - single step\r\n"},
    {161, "forrtl: severe (161): Program Exception - array bounds exceeded\r\n"},
    {162, "forrtl: severe (162): Program Exception - denormal floating-point operand\r\n"},
    {163, "forrtl: severe (163): Program Exception - floating stack check\r\n"},
    {164, "forrtl: severe (164): Program Exception - integer divide by zero\r\n"},
    {165, "forrtl: severe (165): Program Exception - integer overflow\r\n"},
    {166, "forrtl: severe (166): Program Exception - privileged instruction\r\n"},
    {167, "forrtl: severe (167): Program Exception - in page error\r\n"},
    {168, "forrtl: severe (168): Program Exception - illegal instruction\r\n"},
    {169, "forrtl: severe (169): Program Exception - noncontinuable exception\r\n"},
    {170, "forrtl: severe (170): Program Exception - stack overflow\r\n"},
    {171, "forrtl: severe (171): Program Exception - invalid disposition\r\n"},
};

// Every severe entry: the exact message line, then the traceback header, and
// the process ends with the message number.
TEST(MessageCatalogue, SevereEntriesEndTheRunWithTheirNumber) {
  // Each entry runs in its own forked child, since a severe message ends the process; SCOPED_TRACE
  // names the entry in any failure.
  for (const CatalogueCase& entry : kCatalogue) {
    SCOPED_TRACE(entry.number);
    const auto outcome = run_in_child([&] { issue_diagnostic(entry.number, -4, "CONIN$"); });
    EXPECT_EQ(outcome.exit_status, entry.number);
    // Only the message line and the traceback header are compared, because the frame lines after
    // them depend on the child's stack.
    EXPECT_EQ(outcome.stderr_text.substr(0, std::string(entry.line).size() + kTracebackHeader.size()),
              std::string(entry.line) + std::string(kTracebackHeader));
  }
}

TEST(MessageCatalogue, OtherExceptionShowsItsCodeInHexadecimalAndDecimal) {
  // 0x1ab is 427 decimal, so the line shows the same code in both bases.
  const auto outcome = run_in_child([] { issue_diagnostic(172, 0x1abL, 0x1abL); });
  EXPECT_EQ(outcome.exit_status, 172);
  EXPECT_EQ(first_line(outcome.stderr_text),
            "forrtl: severe (172): Program Exception - exception code = 0x1ab (427)\r\n");
}

// Message 200 is an error: traceback, then control returns to the caller.
TEST(MessageCatalogue, ConsoleEventMessageReturnsToTheCaller) {
  // run_in_child gives status 77 when the body returns, so reaching it shows issue_diagnostic came
  // back instead of ending the child.
  const auto outcome = run_in_child([] { issue_diagnostic(200, "control-BREAK"); }, 77);
  EXPECT_EQ(outcome.exit_status, 77);
  // 75 characters: 66 for the message line with its \r\n, then the first 9 of the traceback
  // header.
  EXPECT_EQ(outcome.stderr_text.substr(0, 75),
            "forrtl: error (200): program aborting due to control-BREAK event\r\n"
            "Image    ");
}

TEST(MessageCatalogue, HoldsOnlyTheMessagesTheProgramIssues) {
  // Numbers next to issued ones, such as 199 and 201 around 200, must have no entry.
  for (const int never_issued : {0, 8, 63, 96, 156, 173, 199, 201}) {
    EXPECT_EQ(find_message(never_issued), nullptr) << never_issued;
  }
  // Severity 3 is the level severity_prefix turns into "error", as message 200's line shows.
  EXPECT_EQ(find_message(200)->severity, 3);
}

TEST(MessageLine, SeverityPrefixes) {
  // Level 0 has no placeholder; levels 1 to 4 put %i where the message number goes.
  EXPECT_EQ(severity_prefix(0), "forrtl: ");
  EXPECT_EQ(severity_prefix(1), "forrtl: info (%i): ");
  EXPECT_EQ(severity_prefix(2), "forrtl: warning (%i): ");
  EXPECT_EQ(severity_prefix(3), "forrtl: error (%i): ");
  EXPECT_EQ(severity_prefix(4), "forrtl: severe (%i): ");
}

std::string formatted(std::string_view format, std::initializer_list<MessageArgument> arguments) {
  // A fixed stack buffer, so the formatting is exercised without heap use.
  char storage[256];
  TextBuffer out(storage, sizeof storage);
  append_formatted(out, format, {arguments.begin(), arguments.size()});
  return std::string(out.view());
}

TEST(MessageLine, Conversions) {
  // Each argument holds a number and a text: %d, %i, %ld and %lx read the number, %s the text.
  EXPECT_EQ(formatted("unit %d, file %s", {{-1, {}}, {0, "CONOUT$"}}), "unit -1, file CONOUT$");
  // -1 under %lx gives 16 hex digits and LONG_MIN prints in full, so the number keeps the whole
  // width of a 64-bit long.
  EXPECT_EQ(formatted("%i|%ld|%lx", {{0, {}}, {LONG_MIN, {}}, {-1, {}}}),
            "0|-9223372036854775808|ffffffffffffffff");
  EXPECT_EQ(formatted("100%% %s", {{0, "done"}}), "100% done");
  // A conversion with no argument left expands to nothing, and a lone % at the very end is
  // dropped.
  EXPECT_EQ(formatted("missing %d and %s", {}), "missing  and ");
  EXPECT_EQ(formatted("trailing %", {}), "trailing ");
}

TEST(MessageLine, TextThatDoesNotFitIsCutAtTheEnd) {
  char storage[10];
  TextBuffer out(storage, sizeof storage);
  // "forrtl: " uses 8 of the 10 bytes, so appending 12345 keeps only "12" and leaves the buffer
  // full; the rest is dropped.
  out.append("forrtl: ");
  EXPECT_FALSE(out.full());
  out.append_decimal(12345);
  EXPECT_TRUE(out.full());
  EXPECT_EQ(out.view(), "forrtl: 12");
}

TEST(MessageLine, FieldsAreCutOrPadded) {
  char storage[64];
  TextBuffer out(storage, sizeof storage);
  // append_left pads on the right or cuts to width ("abc" to "abc  ", "abcdefgh" to "abcd");
  // append_right pads on the left ("xy" to "  xy") and keeps the leading characters when cutting
  // ("abcdefgh" to "abc").
  out.append_left("abc", 5);
  out.append_left("abcdefgh", 4);
  out.append_right("xy", 4);
  out.append_right("abcdefgh", 3);
  // 0xBEEF in width 8 is zero-filled to 0000BEEF; 0 in width 1 gives a single 0.
  out.append_hex(0xBEEF, 8, true);
  out.append_hex(0, 1, false);
  EXPECT_EQ(out.view(), "abc  abcd  xyabc0000BEEF0");
}

TEST(MessageLine, FallbackLineNamesTheNumber) {
  char storage[128];
  TextBuffer out(storage, sizeof storage);
  // The fallback line has no severity label and carries only the number it could not give text
  // for.
  append_fallback_line(out, 98);
  EXPECT_EQ(out.view(), "forrtl: no memory left for the text of message 98\r\n");
}

// A file name longer than the diagnostic buffer: the text is cut at the
// buffer's end, in one write, and the run still ends with the number.
TEST(MessageLine, DiagnosticIsCutAtTheBufferSize) {
  // 100 characters longer than the buffer, so the message line alone overflows it.
  const std::string long_name(kDiagnosticBufferSize + 100, 'n');
  const auto outcome = run_in_child([&] { issue_diagnostic(30, 1, long_name.c_str()); });
  EXPECT_EQ(outcome.exit_status, 30);
  // Output equals the buffer size exactly: the rest of the name and the whole traceback fall
  // beyond it and are dropped.
  ASSERT_EQ(outcome.stderr_text.size(), kDiagnosticBufferSize);
  // 56 = the 48 characters of message before the file name plus its first 8 n's.
  EXPECT_EQ(outcome.stderr_text.substr(0, 56),
            "forrtl: severe (30): open failure, unit 1, file nnnnnnnn");
}

}  // namespace
}  // namespace fpsum::runtime
