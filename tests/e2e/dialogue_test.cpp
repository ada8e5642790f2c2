// SPDX-License-Identifier: MIT
// The dialogue end to end: console bytes, the precision choice, each
// experiment's console lines and report sections, and the whole report.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "../test_name.hpp"
#include "harness.hpp"

namespace fpsum::e2e {
namespace {

// Console bytes up to the tag answer: every record ends in CR LF except the last prompt, so a
// typed answer stays on the prompt's line.
constexpr std::string_view kBanner =
    "Calculul sumelor:\r\nsum = x+a-x\r\nsum_1 = x-x+a\r\nx = \"foarte mare\"\r\na = \"mic\"\r\n"
    "\r\nNume fisier de iesire: sum-C.rez\r\nIntrodu \"C\" (text <= 80 chars): ";
// The leading CR LF ends the tag prompt's line. The trailing CR LF ends the precision prompt
// before any answer, so on a terminal the answer is echoed on the next line.
constexpr std::string_view kPrecisionRecords =
    "\r\nPrecizia: 1 caracter (S,s: simpla; D,d: dubla; Q,q: cvadrupla): \r\n";
constexpr std::string_view kSingleHeading = "\r\n * Precizie simpla (24 biti):\r\n";
constexpr std::string_view kDoubleHeading = "\r\n * Precizie dubla (53 biti):\r\n";
// No terminator here either: with redirected input nothing is echoed, so the ULP record follows on
// the prompt's line.
constexpr std::string_view kXPromptBytes = "\r\nIntrodu x: ";

// Splits bytes into records at each CR LF, without the terminators. A tail with no CR LF gets a
// visible "<no terminator>" marker, so it can never equal a whole record. For example,
// "a\r\n\r\nb" gives {"a", "", "b<no terminator>"}. Empty input, or input ending in CR LF, adds no
// trailing empty record.
std::vector<std::string> records(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      out.push_back(bytes.substr(start) + "<no terminator>");
      break;
    }
    out.push_back(bytes.substr(start, end - start));
    // Skips both terminator bytes; a lone LF inside a record stays part of that record.
    start = end + 2;
  }
  return out;
}

// One experiment with standard input and output redirected; no terminal, so
// the repeat prompt reads no key and the run ends after it.
struct OneExperiment {
  TempDir dir;
  RunResult run;
  std::vector<std::string> report;

  // For ("s", "1e8", "0") the input is "t\ns\n1e8\n0\n". Tag "t" makes the report Sum-t.rez. After
  // this the input is at its end, which the repeat prompt meets.
  OneExperiment(std::string_view letter, std::string_view x, std::string_view a) {
    run = run_redirected(dir.path(), "t\n" + std::string(letter) + "\n" + std::string(x) + "\n" +
                                         std::string(a) + "\n");
    report = records(dir.read_file("Sum-t.rez"));
  }
};

// The repeat prompt reads no key here, so "Output File" follows on the same line as "Alt x
// (Y,y/char): ".
TEST(DialogueConsole, SingleExperimentBytesWithRedirectedStreams) {
  OneExperiment e("s", "1e8", "0");
  EXPECT_EQ(e.run.exit_status, 0);
  EXPECT_EQ(e.run.stderr_text, "");
  EXPECT_EQ(e.run.stdout_bytes,
            std::string(kBanner) + std::string(kPrecisionRecords) + std::string(kSingleHeading) +
                std::string(kXPromptBytes) + " ULP(x):    8.000000    \r\n" + std::string(kAPrompt) +
                "\r\n\r\nAlt x (Y,y/char):   Output File: \"Sum-t.rez\"\r\n\r\nApasa orice tasta\r\n");
}

// On a terminal the line discipline turns each LF into CR LF, and the typed
// answers are echoed after their prompts.
std::string as_on_terminal(std::string_view bytes) {
  // Each LF gets a CR in front, even after an existing CR. "\r\n" becomes "\r\r\n", which is what
  // the terminal shows for a record the program ended with CR LF.
  std::string out;
  for (char c : bytes) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(DialogueConsole, PromptsOnATerminalKeepTheAnswerOnTheirLine) {
  TempDir dir;
  PtySession session(dir.path());
  // Each wait_for ensures the prompt is on screen before the answer is typed, so the echo lands
  // after it.
  ASSERT_TRUE(session.wait_for("chars): "));
  session.type_line("tag");
  // The precision prompt's own CR LF, doubled by the line discipline as as_on_terminal models.
  ASSERT_TRUE(session.wait_for("cvadrupla): \r\r\n"));
  session.type_line("s");
  ASSERT_TRUE(session.wait_for("Introdu x: "));
  EXPECT_EQ(session.screen(), as_on_terminal(std::string(kBanner) + "tag\n" + std::string(kPrecisionRecords) +
                                             "s\n" + std::string(kSingleHeading) + std::string(kXPromptBytes)));
}

TEST(DialogueConsole, UlpLinesOfTheOtherPrecisions) {
  // In double precision, 1e16 lies between 2 to the 53rd and 2 to the 54th, so its spacing is 2.
  OneExperiment d("d", "1e16", "1");
  EXPECT_NE(d.run.stdout_bytes.find(std::string(kDoubleHeading) + std::string(kXPromptBytes) +
                                    " ULP8(x):    2.00000000000000     \r\n" + std::string(kAPrompt)),
            std::string::npos);
  OneExperiment q("q", "1e34", "0");
  // No console heading in quad: the pre-heading goes to the report.
  EXPECT_NE(q.run.stdout_bytes.find(std::string(kPrecisionRecords) + std::string(kXPromptBytes) +
                                    " ULP16(x):    1.00000000000000000000000000000000      \r\n" +
                                    std::string(kAPrompt)),
            std::string::npos);
}

TEST(DialogueConsole, RecordsEndInExactlyCrLfWhenOutputIsAFile) {
  TempDir dir;
  // Output to a regular file passes through no line discipline, so any "\r\r" would come from the
  // program itself.
  const RunResult run = run_redirected(dir.path(), "t\ns\n1\n2\n", false, /*stdout_is_file=*/true);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.stdout_bytes.substr(0, kBanner.size()), kBanner);
  EXPECT_EQ(run.stdout_bytes.find("\r\r"), std::string::npos);
  // The last record is terminated too, not left as a bare prompt.
  EXPECT_EQ(run.stdout_bytes.back(), '\n');
}

struct LetterCase {
  const char* answer;
  const char* ulp_label;  // the ulp line tells which experiment ran
};

class PrecisionLetter : public testing::TestWithParam<LetterCase> {};

TEST_P(PrecisionLetter, ChoosesTheExperiment) {
  // x = "1" and a = "1" are valid in every precision, so only the letter decides which ULP line
  // appears.
  OneExperiment e(GetParam().answer, "1", "1");
  EXPECT_EQ(e.run.exit_status, 0);
  // Two spaces: the x prompt ends in one and the ULP record starts with another. No echo comes
  // between them on redirected input.
  EXPECT_NE(e.run.stdout_bytes.find(std::string("Introdu x:  ") + GetParam().ulp_label), std::string::npos)
      << e.run.stdout_bytes;
}

// The rows show that D, d, 8 and "dubla" choose double, Q and "quad" choose quad, and the other
// answers shown fall back to single. " d" is single because its first character is a blank.
INSTANTIATE_TEST_SUITE_P(
    Table, PrecisionLetter,
    testing::Values(LetterCase{"S", "ULP(x): "}, LetterCase{"s", "ULP(x): "}, LetterCase{"", "ULP(x): "},
                    LetterCase{"x", "ULP(x): "}, LetterCase{"1", "ULP(x): "}, LetterCase{"Z", "ULP(x): "},
                    LetterCase{" d", "ULP(x): "}, LetterCase{"D", "ULP8(x): "}, LetterCase{"d", "ULP8(x): "},
                    LetterCase{"8", "ULP8(x): "}, LetterCase{"dubla", "ULP8(x): "},
                    LetterCase{"Q", "ULP16(x): "}, LetterCase{"quad", "ULP16(x): "}),
    [](const testing::TestParamInfo<LetterCase>& info) {
      // "Blank_d_IsSingle": the answer typed, then the precision it chooses.
      const std::string_view label = info.param.ulp_label;
      // Maps the expected label back to a precision word for the test name. For example, answer
      // "D" with "ULP8(x): " gets the suffix "_IsDouble".
      const char* precision = label == "ULP8(x): " ? "Double" : label == "ULP16(x): " ? "Quad" : "Single";
      return testing_names::text_name(info.param.answer) + "_Is" + precision;
    });

// The report section of one experiment: records 3 onward (after the header).
struct SectionCase {
  const char* name;
  const char* letter;
  const char* x;
  const char* a;
  // The expected records from index 2 on. Indices 0 and 1 are the two header records every report
  // starts with (see the quad failure test).
  std::vector<std::string> section;
};

class ExperimentSection : public testing::TestWithParam<SectionCase> {};

TEST_P(ExperimentSection, WritesTheSection) {
  const SectionCase& c = GetParam();
  OneExperiment e(c.letter, c.x, c.a);
  ASSERT_EQ(e.run.exit_status, 0) << e.run.stderr_text;
  // Guards the begin() + 2 below, which would run past end() on a report of fewer than two
  // records.
  ASSERT_GE(e.report.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(e.report.begin() + 2, e.report.end()), c.section);
}

// In single precision the spacing at 1e8 is 8, so a = 4 is exactly half of it. x + a ties and
// rounds back to x (its significand is even), giving sum = 0 and sum_1 = 4. When a = 0 it is
// replaced by the ulp, marked "(a =ulp)", as in the whole run's first section.
INSTANTIATE_TEST_SUITE_P(
    Edges, ExperimentSection,
    testing::Values(
        SectionCase{"SingleHalfSpacingIsAbsorbed", "s", "1e8", "4",
                    {"", " * Precizie simpla (24 biti):", "   -------------------------",
                     " x =  1.0000000E+08", " a =   4.000000    ", "", " sum =   0.000000    ",
                     " sum_1 =   4.000000    ", " (x+a:   1.0000000E+08 )"}},
        SectionCase{"SingleLargestFiniteOverflows", "s", "3.4028235e38", "0",
                    {"", " * Precizie simpla (24 biti):", "   -------------------------",
                     " x =  3.4028235E+38", " a =  2.0282410E+31", " (a =ulp)", "",
                     " sum = Infinity      ", " sum_1 =  2.0282410E+31", " (x+a:  Infinity       )"}},
        SectionCase{"SingleSubnormalAIsReplaced", "s", "1", "1e-40",
                    {"", " * Precizie simpla (24 biti):", "   -------------------------",
                     " x =   1.000000    ", " a =  1.1920929E-07", " (a =ulp)", "",
                     " sum =  1.1920929E-07", " sum_1 =  1.1920929E-07", " (x+a:    1.000000     )"}},
        SectionCase{"SingleInfinityGivesNaNSum", "s", "Infinity", "1",
                    {"", " * Precizie simpla (24 biti):", "   -------------------------",
                     " x = Infinity      ", " a =   1.000000    ", "", " sum =            NaN",
                     " sum_1 =   1.000000    ", " (x+a:  Infinity       )"}},
        SectionCase{"DoubleNegativeZeroAIsReplaced", "d", "1e16", "-0",
                    {"", " * Precizie dubla (53 biti):", "   ------------------------",
                     " x =  1.0000000000000000E+16", " a =   2.000000000000000    ", " (a =ulp)", "",
                     " sum =   2.000000000000000    ", " sum_1 =   2.000000000000000    ",
                     " (x+a:   1.000000000000000E+016 )"}},
        SectionCase{"QuadSubnormalAIsKept", "q", "1", "1e-4940",
                    {"", " * Precizie Cvadrupla (113 biti)", "", " * Precizie Cvadrupla (113 biti):",
                     "   -----------------------------", " x =      1.000000000000000000E+00",
                     " a =     1.000000000000000000-4940", "", " sum   =       0.00000000000000000    ",
                     " sum_1 =     1.000000000000000000-4940",
                     " (x+a:    1.00000000000000000000000000000000       )"}},
        SectionCase{"QuadSmallestNormalKeepsSubnormalSum", "q", "3.3621031431120935062626778173217526e-4932", "0",
                    {"", " * Precizie Cvadrupla (113 biti)", "", " * Precizie Cvadrupla (113 biti):",
                     "   -----------------------------", " x =     3.362103143112093506-4932",
                     " a =     6.475175119438025111-4966", " (a =ulp)", "",
                     " sum   =     6.475175119438025111-4966", " sum_1 =     6.475175119438025111-4966",
                     " (x+a:   3.362103143112093506262677817321753E-4932 )"}},
        SectionCase{"QuadInfinityMinusInfinityIsNaN", "q", "inf", "1",
                    {"", " * Precizie Cvadrupla (113 biti)", "", " * Precizie Cvadrupla (113 biti):",
                     "   -----------------------------", " x = Infinity                     ",
                     " a =       1.00000000000000000    ", "", " sum   =                           NaN",
                     " sum_1 =                           NaN", " (x+a:  Infinity                                   )"}}),
    [](const testing::TestParamInfo<SectionCase>& info) { return std::string(info.param.name); });

TEST(ExperimentFailure, QuadReportKeepsThePreHeadingAfterABadX) {
  OneExperiment e("q", "abc", "1");
  // Status 59 is the list-directed syntax error for "abc". The report stops after the quad
  // pre-heading, and that record is complete: records() would otherwise have appended the marker.
  EXPECT_EQ(e.run.exit_status, 59);
  EXPECT_EQ(e.report, (std::vector<std::string>{"sum   = x +a -x", "sum_1 = x -x +a;", "",
                                                " * Precizie Cvadrupla (113 biti)"}));
}

TEST(ReportFile, ASecondRunReplacesALongerReportCompletely) {
  TempDir dir;
  ASSERT_EQ(run_redirected(dir.path(), "t\nq\n1e34\n0\n").exit_status, 0);
  // 14 records = 2 header + 12 quad records (blank, pre-heading, blank, heading, dashes, x, a, "(a
  // =ulp)", blank, sum, sum_1, x+a).
  ASSERT_EQ(records(dir.read_file("Sum-t.rez")).size(), 14u);
  ASSERT_EQ(run_redirected(dir.path(), "t\ns\n1\n1\n").exit_status, 0);
  const std::vector<std::string> report = records(dir.read_file("Sum-t.rez"));
  // 11 = 2 header + 9 single records with no "(a =ulp)". With the file only overwritten in place,
  // records 12 to 14 of the longer report would remain and the count would not match.
  ASSERT_EQ(report.size(), 11u);
  // Index 2 is the blank record before the heading.
  EXPECT_EQ(report[3], " * Precizie simpla (24 biti):");
  EXPECT_EQ(report.back(), " (x+a:    2.000000     )");
}

TEST(ReportFile, EmptyTagNamesSumRez) {
  TempDir dir;
  const RunResult run = run_redirected(dir.path(), "\ns\n1\n1\n");
  EXPECT_EQ(run.exit_status, 0);
  // An empty tag still keeps the "Sum-" prefix and ".rez" suffix around nothing.
  EXPECT_NE(run.stdout_bytes.find("  Output File: \"Sum-.rez\"\r\n"), std::string::npos);
  EXPECT_FALSE(dir.read_file("Sum-.rez").empty());
}

// The three worked experiments in one run, under a terminal so that Y repeats.
TEST(WholeRun, ThreeExperimentsGiveTheExactReport) {
  TempDir dir;
  PtySession session(dir.path());
  ASSERT_TRUE(session.wait_for("chars): ")) << session.screen();
  session.type_line("abc");
  // Uppercase "Y" repeats like "y"; "n" ends the experiments and leads to the final key prompt.
  const ExperimentsOutcome outcome =
      run_experiments(session, {{"s", "1e8", "0", "y"}, {"d", "1e16", "1", "Y"}, {"q", "1e34", "0", "n"}});
  ASSERT_TRUE(outcome.ok()) << outcome.failed_at << "\n" << session.screen();
  ASSERT_TRUE(session.wait_for("Apasa orice tasta")) << session.screen();
  // Any key ends the run; the exit status then shows whether the final wait closed normally.
  session.send("k");
  EXPECT_EQ(session.wait_exit(), 0) << session.stderr_text();
  EXPECT_EQ(dir.read_file("Sum-abc.rez"),
            "sum   = x +a -x\r\nsum_1 = x -x +a;\r\n"
            "\r\n * Precizie simpla (24 biti):\r\n   -------------------------\r\n"
            " x =  1.0000000E+08\r\n a =   8.000000    \r\n (a =ulp)\r\n\r\n"
            " sum =   8.000000    \r\n sum_1 =   8.000000    \r\n (x+a:   1.0000001E+08 )\r\n"
            "\r\n * Precizie dubla (53 biti):\r\n   ------------------------\r\n"
            " x =  1.0000000000000000E+16\r\n a =   1.000000000000000    \r\n\r\n"
            " sum =   0.000000000000000    \r\n sum_1 =   1.000000000000000    \r\n"
            " (x+a:   1.000000000000000E+016 )\r\n"
            "\r\n * Precizie Cvadrupla (113 biti)\r\n"
            "\r\n * Precizie Cvadrupla (113 biti):\r\n   -----------------------------\r\n"
            " x =      1.000000000000000000E+34\r\n a =       1.00000000000000000    \r\n (a =ulp)\r\n\r\n"
            " sum   =       1.00000000000000000    \r\n sum_1 =       1.00000000000000000    \r\n"
            " (x+a:   1.000000000000000000000000000000000E+0034 )\r\n");
}

TEST(WholeRun, NullValueKeepsThePreviousXOfThatPrecision) {
  TempDir dir;
  PtySession session(dir.path());
  ASSERT_TRUE(session.wait_for("chars): "));
  session.type_line("n");
  // "," is a null value for x. The second single experiment therefore keeps x = 5 from the first,
  // while a is read anew.
  const ExperimentsOutcome outcome = run_experiments(session, {{"s", "5", "1", "y"}, {"s", ",", "1", "n"}});
  ASSERT_TRUE(outcome.ok()) << outcome.failed_at << "\n" << session.screen();
  ASSERT_TRUE(session.wait_for("Apasa orice tasta"));
  session.send("k");
  EXPECT_EQ(session.wait_exit(), 0);
  const std::vector<std::string> report = records(dir.read_file("Sum-n.rez"));
  // 20 = 2 header + two single sections of 9 records each. The x record is at index 5 in the first
  // section (2 + 3) and at 14 in the second (11 + 3).
  ASSERT_EQ(report.size(), 20u);
  EXPECT_EQ(report[5], " x =   5.000000    ");
  EXPECT_EQ(report[14], " x =   5.000000    ");
}

}  // namespace
}  // namespace fpsum::e2e
