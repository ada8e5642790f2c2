// SPDX-License-Identifier: MIT
// The companion program end to end: its command line and exit statuses,
// batches, and the same experiments run through the real
// dialogue under a terminal and through --batch, field by field (the
// report's fields and the console's ulp(x)).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "harness.hpp"

namespace fpsum::e2e {
namespace {

// Runs with the TempDir as the working directory and feeds `input` on standard input. --batch
// without a file reads it from there, and its diagnostics call it "-".
RunResult explain(const TempDir& dir, std::vector<std::string> args, std::string_view input = "") {
  RunOptions options;
  options.program = FPSUM_EXPLAIN_BINARY;
  options.args = std::move(args);
  return run_redirected(dir.path(), input, options);
}

TEST(ExplainCommandLine, StatusesAndMessagesFollowUnixConventions) {
  TempDir dir;
  const RunResult help = explain(dir, {"--help"});
  EXPECT_EQ(help.exit_status, 0);
  // rfind with position 0 is a prefix test: the usage text must start at byte 0 of standard
  // output.
  EXPECT_EQ(help.stdout_bytes.rfind("Usage: fpsum-explain", 0), 0u);
  EXPECT_EQ(explain(dir, {"--version"}).exit_status, 0);
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  // Status 2 for misuse of the command line, always followed by the help hint. Status 1 for values
  // that fail to convert and files that cannot be read, without the hint.
  const Case cases[] = {
      {{}, 2, "fpsum-explain: X is missing: expected [precision] X [A]\nTry 'fpsum-explain --help' for more information.\n"},
      {{"triple", "1", "2"}, 2, "fpsum-explain: 'triple' is not a precision: single, double, quad, half or bfloat16\nTry 'fpsum-explain --help' for more information.\n"},
      {{"--frobnicate", "1"}, 2, "fpsum-explain: unknown option '--frobnicate'\nTry 'fpsum-explain --help' for more information.\n"},
      {{"--repeat", "0", "1", "1"}, 2, "fpsum-explain: --repeat takes a whole number from 1 to 1000000000000000000\nTry 'fpsum-explain --help' for more information.\n"},
      {{"--repeat", "5", "1"}, 2, "fpsum-explain: --repeat needs X and A: expected --repeat N [precision] X A\nTry 'fpsum-explain --help' for more information.\n"},
      {{"--repeat", "5", "--batch"}, 2, "fpsum-explain: --repeat and --batch cannot be used together: a batch takes 'repeat N P X A' lines\nTry 'fpsum-explain --help' for more information.\n"},
      {{"1", "2", "3"}, 2, "fpsum-explain: too many operands: expected [precision] X [A]\nTry 'fpsum-explain --help' for more information.\n"},
      {{"--plot"}, 2, "fpsum-explain: --plot needs a file name\nTry 'fpsum-explain --help' for more information.\n"},
      {{"abc"}, 1, "fpsum-explain: x 'abc': not a number (syntax error)\n"},
      {{"double", "1", "1e999"}, 1, "fpsum-explain: a '1e999': cannot be converted (out of range, or not a number)\n"},
      {{"0x1.8q3"}, 1, "fpsum-explain: x '0x1.8q3': not a hexadecimal float\n"},
      {{"--batch", "missing.txt"}, 1, "fpsum-explain: 'missing.txt': No such file or directory\n"},
      {{"--batch", "."}, 1, "fpsum-explain: '.': Is a directory\n"},
      {{"1 2"}, 1, "fpsum-explain: x '1 2': one number expected\n"},
      {{"1e8", "4 4"}, 1, "fpsum-explain: a '4 4': one number expected\n"},
  };
  for (const Case& c : cases) {
    const RunResult run = explain(dir, c.args);
    EXPECT_EQ(run.exit_status, c.status) << testing::PrintToString(c.args);
    EXPECT_EQ(run.stderr_text, c.message);
    // A status-1 failure must print nothing on standard output, so no partial explanation comes
    // before the error.
    if (c.status == 1) {
      EXPECT_EQ(run.stdout_bytes, "") << testing::PrintToString(c.args);
    }
  }
}

// A decimal comma is fpsum's end of a number: the companion says so and
// explains what fpsum computes.
TEST(ExplainCommandLine, ADecimalCommaIsExplainedAsFpsumReadsIt) {
  TempDir dir;
  const RunResult run = explain(dir, {"1,5", "0"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.stderr_text, "fpsum-explain: warning: x: fpsum reads '1,5' as 1 and ignores ',5': use a decimal point\n");
  // The report line is matched with its exact padding, which shows that x was taken as 1.
  EXPECT_NE(run.stdout_bytes.find("  report      x =   1.000000    \n"), std::string::npos) << run.stdout_bytes;
}

TEST(ExplainCommandLine, NegativeNumbersAndHexadecimalFloatsAreOperands) {
  TempDir dir;
  // -0x1.8p3 is -12 (1.5 × 8), and -1e-4940 is far below half the quad spacing at 12, so the sum
  // is absorbed. The leading minus signs are taken as numbers, and --all-digits is still read as
  // an option after the operands.
  const RunResult run = explain(dir, {"quad", "-0x1.8p3", "-1e-4940", "--all-digits"});
  EXPECT_EQ(run.exit_status, 0) << run.stderr_text;
  EXPECT_NE(run.stdout_bytes.find("x = -0x1.8p3\n"), std::string::npos);
  EXPECT_NE(run.stdout_bytes.find("  exact      -12\n"), std::string::npos);
  EXPECT_NE(run.stdout_bytes.find("verdict: absorbed\n"), std::string::npos) << run.stdout_bytes;
}

// The README shows one explanation as it prints; it must stay the program's.
TEST(ExplainCommandLine, TheReadmeExampleIsWhatTheProgramPrints) {
  // FPSUM_README is a path supplied by the build.
  std::ifstream in(FPSUM_README);
  std::stringstream readme;
  readme << in.rdbuf();
  const std::string text = readme.str();
  const std::string opening = "`fpsum-explain 1e8 4` prints:\n\n```\n";
  const std::size_t start = text.find(opening);
  ASSERT_NE(start, std::string::npos) << "no example in " << FPSUM_README;
  const std::size_t body = start + opening.size();
  // The example runs from just after the opening fence line up to the next fence, final newline
  // included, so the output must match byte for byte.
  const std::string example = text.substr(body, text.find("```", body) - body);
  TempDir dir;
  const RunResult run = explain(dir, {"1e8", "4"});
  ASSERT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.stdout_bytes, example);
}

TEST(ExplainBatch, BadLinesAreReportedSkippedAndMakeTheStatusOne) {
  TempDir dir;
  const RunResult run = explain(dir, {"--batch"}, "s 1e8 4\nz\nq 1e34 0\n");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.stderr_text, "-:2: expected 'P X A'\n");
  EXPECT_EQ(run.stdout_bytes.substr(0, run.stdout_bytes.find('\n')),
            "precision,x,a,a_is_ulp,ulp,sum,sum_1,x_plus_a,verdict,"
            "x_typed,a_typed,x_value,a_value,ulp_value,sum_value,sum_1_value,x_plus_a_value,"
            "repeat_count,repeat_sum,repeat_sum_value,repeat_exact,repeat_error_ulps,repeat_error_relative,"
            "repeat_stall_step,repeat_compensated_value,repeat_compensated_error_ulps,"
            "repeat_compensated_error_relative");
  // The letters s and q in batch lines come out as full precision names in the first column.
  EXPECT_NE(run.stdout_bytes.find("\nsingle,1.0000000E+08,4.000000,false,"), std::string::npos);
  EXPECT_NE(run.stdout_bytes.find("\nquad,1.000000000000000000E+34,"), std::string::npos);
}

// ---- The explanation as JSON ----

struct Experiment {
  // 's', 'd' or 'q': the one-letter precisions that both the dialogue and batch lines accept.
  char letter;
  std::string x, a;
};
std::vector<Experiment> random_experiments(int per_precision);

// Every explanation is one JSON object that a JSON reader takes, with the
// members the manual page lists, its verdict the text's.
TEST(ExplainJson, EveryExplanationIsOneValidObjectWithTheTextsVerdict) {
  TempDir dir;
  std::string lines;
  // 25 per precision gives 75 experiments, the same ones on every run because the seed is fixed.
  for (const Experiment& e : random_experiments(25)) {
    const std::string precision = e.letter == 's' ? "single" : e.letter == 'd' ? "double" : "quad";
    const RunResult json = explain(dir, {"--json", precision, e.x, e.a});
    ASSERT_EQ(json.exit_status, 0) << json.stderr_text;
    // Exactly one newline means the object fits on one line, which the tab-separated file read by
    // Python below relies on.
    ASSERT_EQ(std::count(json.stdout_bytes.begin(), json.stdout_bytes.end(), '\n'), 1) << json.stdout_bytes;
    const RunResult text = explain(dir, {precision, e.x, e.a});
    const std::size_t verdict = text.stdout_bytes.find("\nverdict: ");
    ASSERT_NE(verdict, std::string::npos);
    const std::size_t end = text.stdout_bytes.find('\n', verdict + 1);
    // 10 is the length of "\nverdict: ", so the words start right after it and end at the next
    // newline.
    const std::string words = text.stdout_bytes.substr(verdict + 10, end - verdict - 10);
    // Each line holds the text's verdict words, a tab, then the JSON with its own newline.
    lines += words + "\t" + json.stdout_bytes;
  }
  for (const char* format : {"single", "bfloat16", "quad"}) {
    const RunResult json = explain(dir, {"--json", "--repeat", "1000", format, "256", "1"});
    ASSERT_EQ(json.exit_status, 0) << json.stderr_text;
    std::ofstream(dir.path() / (std::string("repeat-") + format + ".json")) << json.stdout_bytes;
    // The count is compared with the string '1000', so the JSON must carry counts as strings.
    const std::string check = "python3 -c \"import json,sys; o = json.load(open(sys.argv[1])); "
                              "assert o['count'] == '1000' and o['naive']['exact'] and 'stretches' in o\" '" +
                              (dir.path() / (std::string("repeat-") + format + ".json")).string() + "'";
    EXPECT_EQ(std::system(check.c_str()), 0) << format;
  }
  const std::filesystem::path file = dir.path() / "explanations.txt";
  std::ofstream(file) << lines;
  // Comparing list(o) with keys checks the member names and also their order.
  const std::string check =
      "python3 -c \"import json,sys\n"
      "keys = ['format','ieee','p','exponent_bits','flush_asked','flush_to_zero','x','typed_a','a',"
      "'x_plus_a_exact','x_plus_a','sum','sum_1','ulp','neighbours','rounding','verdict','candidates',"
      "'sums','notes','sections','glossary','language']\n"
      "for line in open(sys.argv[1]):\n"
      "    words, text = line.rstrip('\\n').split('\\t', 1)\n"
      "    o = json.loads(text)\n"
      "    assert list(o) == keys, list(o)\n"
      "    assert o['verdict']['words'] == words, (words, o['verdict'])\n"
      "    assert o['x']['exact'] and o['x']['bits'].startswith('0x')\n"
      "\" '" + file.string() + "'";
  EXPECT_EQ(std::system(check.c_str()), 0);
}

// ---- The same experiments through the dialogue and through --batch ----

// A decimal number with 1 to 20 digits and a power of ten in [low, high].
std::string random_number(std::mt19937_64& random, int low, int high) {
  // A quarter of the numbers are negative. The first digit is never 0, and a point follows it only
  // when more digits come, e.g. "-3.14e-5" or "7e12".
  std::string text = random() % 4 == 0 ? "-" : "";
  const int digits = 1 + static_cast<int>(random() % 20);
  for (int i = 0; i < digits; ++i) {
    text += static_cast<char>('0' + (i == 0 ? 1 + random() % 9 : random() % 10));
    if (i == 0 && digits > 1) text += '.';
  }
  // The power is uniform over [low, high] inclusive: single's -44 to 37 gives 82 choices.
  return text + "e" + std::to_string(low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1)));
}

std::vector<Experiment> random_experiments(int per_precision) {
  // The fixed seed makes every run draw the same experiments, so a failure can be reproduced.
  std::mt19937_64 random(1313);
  struct Range {
    char letter;
    int low, high, digits;  // powers of ten of x; decimal digits of the precision
  };
  const Range ranges[] = {{'s', -44, 37, 8}, {'d', -322, 307, 16}, {'q', -4950, 4931, 34}};
  // Signed zeros, infinities and NaN in spellings the program must accept as operands.
  const char* specials[] = {"0", "-0", "Inf", "-Infinity", "NaN"};
  std::vector<Experiment> experiments;
  for (const Range& range : ranges) {
    for (int i = 0; i < per_precision; ++i) {
      Experiment e{range.letter, random_number(random, range.low, range.high), "0"};
      // Read from the drawn x before case 2 may replace it with a special value; after that
      // replacement the power is not used.
      const int x_power = std::stoi(e.x.substr(e.x.find('e') + 1));
      // One draw in eight each keeps a = "0", makes a special, or makes x special; the other five
      // draw a near the absorption boundary.
      switch (random() % 8) {
        case 0: break;  // a = ulp(x)
        case 1: e.a = specials[random() % 5]; break;
        case 2: e.x = specials[random() % 5]; break;
        default: {
          // Around half the spacing of x: the powers where absorption is decided.
          const int low = std::max(range.low, x_power - range.digits - 2);
          e.a = random_number(random, low, std::min(range.high, low + 4));
        }
      }
      experiments.push_back(e);
    }
  }
  return experiments;
}

// Strips only spaces; tabs and CR are left in place.
std::string trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// The fields of every section of a report: x, a, sum, sum_1, x + a.
std::vector<std::vector<std::string>> report_sections(const std::string& report) {
  std::vector<std::vector<std::string>> sections;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    // The report's lines end in CR LF, so getline leaves a CR to drop.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // " x =" opens a new section, and the lines after it append to the last one. The header lines
    // begin with "sum" in column 0, not " sum", so they are not taken.
    if (line.rfind(" x =", 0) == 0) {
      sections.push_back({trimmed(std::string_view(line).substr(4))});
    } else if (line.rfind(" a =", 0) == 0 || line.rfind(" sum", 0) == 0) {
      sections.back().push_back(trimmed(std::string_view(line).substr(line.find('=') + 1)));
    } else if (line.rfind(" (x+a: ", 0) == 0) {
      // Skips the 7 characters of " (x+a: " and drops the closing " )": " (x+a:   1.0000001E+08 )"
      // gives "1.0000001E+08".
      sections.back().push_back(trimmed(std::string_view(line).substr(7, line.size() - 9)));
    }
  }
  return sections;
}

// The ulp(x) field of every "ULP(x): ", "ULP8(x): " or "ULP16(x): " line on
// the console, in order.
std::vector<std::string> console_ulps(const std::string& screen) {
  std::vector<std::string> ulps;
  // The match is case-sensitive, so the lowercase "ulp(x)" in the a prompt is not taken.
  for (std::size_t at = screen.find("ULP"); at != std::string::npos; at = screen.find("ULP", at + 1)) {
    // Adding 2 skips ": " to reach the field.
    const std::size_t field = screen.find(": ", at) + 2;
    std::string_view line = std::string_view(screen).substr(field, screen.find('\n', field) - field);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // the terminal's CR CR LF
    ulps.push_back(trimmed(line));
  }
  return ulps;
}

// The same columns of each CSV row.
std::vector<std::vector<std::string>> batch_rows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::istringstream cells_in(line);
    for (std::string cell; std::getline(cells_in, cell, ',');) cells.push_back(cell);
    // x, a, sum, sum_1, x_plus_a, then ulp, of: precision,x,a,a_is_ulp,ulp,sum,sum_1,x_plus_a,verdict
    rows.push_back({cells.at(1), cells.at(2), cells.at(5), cells.at(6), cells.at(7), cells.at(4)});
  }
  return rows;
}

TEST(ExplainAgainstDialogue, RandomExperimentsGiveTheSameFieldsInEveryPrecision) {
  const std::vector<Experiment> experiments = random_experiments(150);
  TempDir dir;
  // The dialogue runs under a pseudo-terminal with dir as its working directory, so its report
  // lands there.
  PtySession session(dir.path());
  const auto answer = [&](std::string_view prompt, std::string_view line) {
    ASSERT_TRUE(session.wait_for(prompt)) << session.screen();
    session.type_line(line);
  };
  // The tag "diff" names the report Sum-diff.rez, which is read after the session ends.
  answer("chars): ", "diff");
  std::string batch;
  for (std::size_t i = 0; i < experiments.size(); ++i) {
    const Experiment& e = experiments[i];
    answer("cvadrupla): ", std::string(1, e.letter));
    answer("Introdu x: ", e.x);
    answer("ulp(x)): ", e.a);
    ASSERT_TRUE(session.wait_for("Alt x (Y,y/char): ")) << session.screen();
    // The repeat question reads a single key in raw mode. Sending it only after raw mode is set
    // keeps the key from being taken as line input; "y" is sent for every experiment but the last.
    ASSERT_TRUE(session.wait_for_raw_mode());
    session.send(i + 1 < experiments.size() ? "y" : "n");
    // The same experiment as a batch line "P X A", in the same order.
    batch += std::string(1, e.letter) + " " + e.x + " " + e.a + "\n";
  }
  ASSERT_TRUE(session.wait_for("Apasa orice tasta")) << session.screen();
  session.send("k");
  ASSERT_EQ(session.wait_exit(), 0) << session.stderr_text();

  std::vector<std::vector<std::string>> dialogue = report_sections(dir.read_file("Sum-diff.rez"));
  const std::vector<std::string> ulps = console_ulps(session.screen());
  ASSERT_EQ(ulps.size(), dialogue.size());
  // Appending the console's ulp gives each section the six columns of batch_rows.
  for (std::size_t i = 0; i < ulps.size(); ++i) dialogue[i].push_back(ulps[i]);
  const RunResult run = explain(dir, {"--batch"}, batch);
  ASSERT_EQ(run.exit_status, 0) << run.stderr_text;
  const std::vector<std::vector<std::string>> companion = batch_rows(run.stdout_bytes);
  // Both sizes are checked so that a short report or CSV cannot leave experiments uncompared.
  ASSERT_EQ(dialogue.size(), experiments.size());
  ASSERT_EQ(companion.size(), experiments.size());
  for (std::size_t i = 0; i < experiments.size(); ++i) {
    EXPECT_EQ(companion[i], dialogue[i]) << experiments[i].letter << " " << experiments[i].x << " " << experiments[i].a;
  }
}

}  // namespace
}  // namespace fpsum::e2e
