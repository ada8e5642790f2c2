// SPDX-License-Identifier: MIT
// The companion's languages: which catalog the environment chooses, the
// placeholders of translated messages, widths in characters, and the
// columns of the worked explanations and of --help in English, Romanian and
// the pseudo-language (every message accented, bracketed and lengthened).
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "explain/command_line.hpp"
#include "explain/lang/language.hpp"
#include "explain/lang/language_choice.hpp"
#include "explain/lang/translate.hpp"
#include "explain/view/text_width.hpp"
#include "explanation_of.hpp"

namespace fpsum::explain {
namespace {

// ---- Which catalog ----

struct LanguageCase {
  LanguageEnvironment environment;
  std::optional<std::string_view> asked;
  const char* chosen;  // "" for English
};

TEST(LanguageChoice, FollowsGettextsOrderAndTheCatalogsThereAre) {
  const auto has_catalog = [](std::string_view name) { return name == "ro" || name == "en@pseudo"; };
  const LanguageCase cases[] = {
      {{}, std::nullopt, ""},                                         // nothing set: the C locale
      {{.lang = "ro_RO.UTF-8"}, std::nullopt, "ro"},                  // generated or not
      {{.lang = "ro_RO"}, std::nullopt, "ro"},
      {{.lc_messages = "ro_MD.UTF-8", .lang = "en_US.UTF-8"}, std::nullopt, "ro"},
      {{.lc_all = "C", .lang = "ro_RO.UTF-8"}, std::nullopt, ""},     // LC_ALL wins
      {{.lc_all = "en_GB.UTF-8", .lc_messages = "ro_RO.UTF-8"}, std::nullopt, ""},
      {{.language = "ro", .lang = "C"}, std::nullopt, ""},            // LANGUAGE unread in the C locale
      {{.language = "ro", .lang = "POSIX"}, std::nullopt, ""},
      {{.language = "ro"}, std::nullopt, ""},
      {{.language = "ro", .lang = "C.UTF-8"}, std::nullopt, "ro"},    // but read in C.UTF-8
      {{.language = "fr:ro:en", .lang = "fr_FR.UTF-8"}, std::nullopt, "ro"},
      {{.language = "en:ro", .lang = "ro_RO.UTF-8"}, std::nullopt, ""},  // English first
      {{.language = "en_GB:ro", .lang = "ro_RO.UTF-8"}, std::nullopt, ""},
      {{.language = "::ro", .lang = "de_DE.UTF-8"}, std::nullopt, "ro"},
      {{.language = "en@pseudo", .lang = "C.UTF-8"}, std::nullopt, "en@pseudo"},
      {{.lang = "de_DE.UTF-8"}, std::nullopt, ""},                    // no German catalog
      {{.lang = "ro_RO.UTF-8"}, "en", ""},                            // --lang overrides
      {{.lc_all = "C"}, "ro", "ro"},
      {{.language = "ro", .lang = "ro_RO.UTF-8"}, "en", ""},
  };
  for (const LanguageCase& c : cases) {
    EXPECT_EQ(resolve_language(c.environment, c.asked, has_catalog), c.chosen)
        << "LANGUAGE=" << c.environment.language << " LC_ALL=" << c.environment.lc_all
        << " LC_MESSAGES=" << c.environment.lc_messages << " LANG=" << c.environment.lang
        << " --lang=" << c.asked.value_or("");
  }
}

TEST(LanguageChoice, CatalogNamesGoFromTheMostSpecificToTheLanguage) {
  EXPECT_EQ(catalog_names("ro_RO.UTF-8"), (std::vector<std::string>{"ro_RO", "ro"}));
  EXPECT_EQ(catalog_names("sr_RS.UTF-8@latin"), (std::vector<std::string>{"sr_RS@latin", "sr@latin", "sr_RS", "sr"}));
  EXPECT_EQ(catalog_names("en@pseudo"), (std::vector<std::string>{"en@pseudo", "en"}));
  EXPECT_EQ(catalog_names("ro"), (std::vector<std::string>{"ro"}));
}

TEST(FillValues, PlaceholdersInOrderOrByPosition) {
  EXPECT_EQ(fill("{} is {} at {}", "a", "0.5", "x"), "a is 0.5 at x");
  EXPECT_EQ(fill("la {2}, {1}", "a", "b"), "la b, a");
  EXPECT_EQ(fill("{}{}", "only one"), "only one{}");        // a missing value leaves the placeholder
  EXPECT_EQ(fill("{0} {x} {", "v"), "{0} {x} {");           // not placeholders
  EXPECT_EQ(fill("2^{} = {}", std::string("-3"), std::to_string(8)), "2^-3 = 8");
}

TEST(TextWidth, CountsCharactersNotBytes) {
  EXPECT_EQ(text_width("spațiere"), 8u);
  EXPECT_EQ(text_width("câmpuri"), 7u);
  EXPECT_EQ(text_width("⟦ĥàĺƒ⟧"), 6u);
  EXPECT_EQ(text_width("s\u0326a"), 2u);  // s with a combining comma below
  EXPECT_EQ(padded("ș", 3), "ș  ");
  EXPECT_EQ(padded("long", 2), "long");
  const std::string text = "ăâîșț";
  EXPECT_EQ(text.substr(0, bytes_of_columns(text, 2)), "ăâ");
  EXPECT_EQ(bytes_of_columns(text, 9), text.size());
}

// ---- The columns of the worked explanations in every language ----

struct Worked {
  Format format;
  const char* x;
  const char* a;
  bool flushing;
};

// The README's and the manual page's experiments, and one of each other kind.
constexpr Worked kWorked[] = {
    {Format::Single, "1e8", "4", true},          {Format::Double, "0.1", "0", true},
    {Format::Single, "16777216", "-0.5", true},  {Format::Single, "4", "1e8", true},
    {Format::Quad, "1", "1e-4940", true},        {Format::Single, "1", "1e-40", true},
    {Format::Single, "1", "1e-40", false},       {Format::Double, "1e308", "1e308", true},
    {Format::Single, "inf", "1", true},          {Format::Single, "1e8", "5", true},
    {Format::Double, "1e-310", "1", false},      {Format::Quad, "1e34", "0", true},
};

std::string explained(const Worked& worked) {
  return explanation_of(worked.format, worked.x, worked.a, worked.flushing, TextOptions{});
}

bool starts_with(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// The column of the first non-blank of `line` after its first
// prefix.size() bytes.
std::size_t column_of(std::string_view line, std::string_view prefix) {
  std::size_t at = prefix.size();
  while (at < line.size() && line[at] == ' ') ++at;
  return text_width(line.substr(0, at));
}

class Languages : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    choose_language(GetParam());
    if (language_in_use() != std::string_view(GetParam()) && std::string_view(GetParam()) != "en") {
      GTEST_SKIP() << "no catalog for " << GetParam() << " in this build";
    }
  }
  void TearDown() override { choose_language("en"); }
};

// Every labelled line has its text in one column, wide enough for the
// widest label and a blank; the bits of the three fields start in one column;
// the bars of the alignment rows line up and the three initials stand under
// the three bits after them.
TEST_P(Languages, WorkedExplanationsKeepTheirColumns) {
  const std::vector<std::string> labels = {tr("exact"), tr("hex"),        tr("fields"),     tr("report"),
                                           tr("below"), tr("above"),      tr("spacing"),    tr("ulp(x)"),
                                           tr("lower"), tr("upper"),      tr("half above"), tr("half below"),
                                           tr("sum - a")};
  const std::string sign = tr("sign"), exponent = tr("exponent"), fraction = tr("fraction");
  const std::string initials = tr_context("bit columns", "GRS");
  for (const Worked& worked : kWorked) {
    const std::vector<std::string> lines = lines_of(explained(worked));
    const std::string where = std::string(worked.x) + " " + worked.a;
    std::optional<std::size_t> label_column, bits_column, bar_column;
    for (const std::string& line : lines) {
      if (!label_column && starts_with(line, "  " + labels[0] + " ")) label_column = column_of(line, "  " + labels[0]);
    }
    ASSERT_TRUE(label_column) << where;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      for (const std::string& label : labels) {
        // A label and its padding; a sentence that starts with the same word
        // has one blank after it where the label would have more.
        const std::string head = "  " + label;
        if (!starts_with(line, head + " ")) continue;
        if (!starts_with(line, head + "  ") && text_width(head) + 1 != *label_column) continue;
        EXPECT_GE(*label_column, text_width(label) + 3) << where << ": " << line;
        EXPECT_EQ(line.substr(0, bytes_of_columns(line, *label_column)), padded("  " + label, *label_column))
            << where << ": " << line;
        EXPECT_GT(text_width(line), *label_column) << where << ": " << line;
      }
      // The fields: "sign", "exponent", "fraction" at the label column, their bits after.
      for (const std::string* field : {&sign, &exponent, &fraction}) {
        const std::size_t at = bytes_of_columns(line, *label_column);
        if (line.size() <= at || !starts_with(std::string_view(line).substr(at), *field + " ")) continue;
        const std::size_t column = column_of(line, line.substr(0, at) + *field);
        if (!bits_column) bits_column = column;
        EXPECT_EQ(column, *bits_column) << where << ": " << line;
        EXPECT_TRUE(line[bytes_of_columns(line, column)] == '0' || line[bytes_of_columns(line, column)] == '1')
            << where << ": " << line;
      }
      // A fraction of more than one line: the rest of its bits under its first.
      if (bits_column && line.find_first_not_of(' ') == *bits_column &&
          line.find_first_not_of("01", *bits_column) == std::string::npos) {
        EXPECT_TRUE(starts_with(lines[i - 1], std::string(*label_column, ' ') + fraction) ||
                    lines[i - 1].find_first_not_of(' ') == *bits_column)
            << where << ": " << line;
      }
      // The alignment rows ("    x  +1.01...|000"), then the initials under
      // the three bits after the bar.
      const std::string name = line.size() > 9 ? line.substr(2, 7) : "";
      const bool alignment_row =
          (name == "    x  " || name == "    a  " || name == "x + a  ") && (line[9] == '+' || line[9] == '-');
      if (!alignment_row) continue;
      const std::size_t bar = line.find('|');
      if (!bar_column) bar_column = bar;
      EXPECT_EQ(bar, *bar_column) << where << ": " << line;
      if (name == "x + a  ") {
        ASSERT_LT(i + 1, lines.size());
        EXPECT_EQ(lines[i + 1], std::string(bar + 1, ' ') + initials) << where;
      }
    }
    EXPECT_TRUE(bits_column.has_value()) << where;
    if (worked.format != Format::Single || std::string_view(worked.x) != "inf") {
      EXPECT_TRUE(bar_column.has_value()) << where;
    }
  }
}

// The options of --help (the third paragraph) in one column two blanks
// after the widest spelling, each further line of a description under its
// first.
TEST_P(Languages, HelpKeepsItsOptionColumn) {
  std::vector<std::vector<std::string>> paragraphs(1);
  for (const std::string& line : lines_of(usage_text())) {
    if (line.empty()) {
      paragraphs.emplace_back();
    } else {
      paragraphs.back().push_back(line);
    }
  }
  ASSERT_EQ(paragraphs.size(), 4u);
  std::optional<std::size_t> column;
  for (const std::string& line : paragraphs[2]) {
    const std::size_t first = line.find_first_not_of(' ');
    const std::size_t gap = line.find("  ", first);
    const std::size_t text = gap == std::string::npos ? first : line.find_first_not_of(' ', gap);
    const std::size_t at = text_width(line.substr(0, text));
    if (!column) column = at;
    EXPECT_EQ(at, *column) << line;
  }
  EXPECT_GE(*column, 19u);
}

INSTANTIATE_TEST_SUITE_P(InEveryLanguage, Languages, testing::Values("en", "ro", "en@pseudo"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "en@pseudo" ? std::string("pseudo")
                                                                         : std::string(info.param);
                         });

// A Romanian explanation of single or double is as narrow as the English
// one: a line fits 80 columns wherever the English line does. So does the
// Romanian --help, but for its usage lines.
TEST(Romanian, FitsWhereEnglishFits) {
  std::map<std::string, std::vector<std::string>> english;
  for (const Worked& worked : kWorked) english[std::string(worked.x) + worked.a + (worked.flushing ? "" : "-")] =
                                           lines_of(explained(worked));
  choose_language("ro");
  if (language_in_use() != "ro") GTEST_SKIP() << "no Romanian catalog in this build";
  for (const Worked& worked : kWorked) {
    if (worked.format == Format::Quad) continue;  // quad significands are wider in every language
    const std::vector<std::string>& en = english[std::string(worked.x) + worked.a + (worked.flushing ? "" : "-")];
    const std::vector<std::string> ro = lines_of(explained(worked));
    ASSERT_EQ(ro.size(), en.size()) << worked.x << " " << worked.a;
    for (std::size_t i = 0; i < ro.size(); ++i) {
      if (text_width(en[i]) <= 80) {
        EXPECT_LE(text_width(ro[i]), 80u) << ro[i];
      }
    }
  }
  for (const std::string& line : lines_of(usage_text())) {
    if (line.find("fpsum-explain ") == std::string::npos) {
      EXPECT_LE(text_width(line), 80u) << line;
    }
  }
  choose_language("en");
}

}  // namespace
}  // namespace fpsum::explain
