// SPDX-License-Identifier: MIT
// The report file's name, built from the tag.
#include <string>

#include <gtest/gtest.h>

#include "dialogue/report_file.hpp"
#include "test_name.hpp"

namespace fpsum::dialogue {
namespace {

// One case: a tag and the report name expected from it, compared after the name's trailing blanks
// are dropped.
struct NameCase {
  std::string tag;
  std::string name;
};

class ReportFileName : public testing::TestWithParam<NameCase> {};

// The name must always have length kReportNameLength, and its text must be "Sum-" + tag + ".rez"
// with only the tag's trailing blanks gone: "     " gives "Sum-.rez", like "", while "  a b" keeps
// its blanks as "Sum-  a b.rez".
TEST_P(ReportFileName, KeepsAllButTrailingBlanks) {
  textio::TextField tag(80);
  const std::string& text = GetParam().tag;
  // Each tag is copied from index 0 and is at most 80 characters, the field's width.
  for (std::size_t i = 0; i < text.size(); ++i) tag[i] = text[i];
  const textio::TextField name = report_file_name(tag);
  EXPECT_EQ(name.length(), kReportNameLength);
  EXPECT_EQ(name.without_trailing_blanks(), GetParam().name);
}

// Each case is named "Tag_" plus text_name of its tag.
INSTANTIATE_TEST_SUITE_P(
    Tags, ReportFileName,
    testing::Values(NameCase{"abc", "Sum-abc.rez"}, NameCase{"", "Sum-.rez"},
                    NameCase{"     ", "Sum-.rez"}, NameCase{"  a b", "Sum-  a b.rez"},
                    NameCase{"tab\t", "Sum-tab\t.rez"}, NameCase{"dir/x", "Sum-dir/x.rez"},
                    NameCase{std::string(80, 'k'), "Sum-" + std::string(80, 'k') + ".rez"}),
    [](const testing::TestParamInfo<NameCase>& info) { return "Tag_" + testing_names::text_name(info.param.tag); });

}  // namespace
}  // namespace fpsum::dialogue
