// SPDX-License-Identifier: MIT
// The report name through a symbolic link: a link planted by another user in
// a sticky directory that all may write is refused with the permission
// message; the runner's own links, and links in a directory whose owner
// planted them or that is not shared, are followed as before. Needs root to
// give a link away (CI runs as root); skipped otherwise.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "diagnostic_checks.hpp"
#include "harness.hpp"

namespace fpsum::e2e {
namespace {

constexpr uid_t kOtherUser = 65534;  // nobody
constexpr std::string_view kTarget = "precious.txt";
constexpr std::string_view kTargetBytes = "not a report\n";

struct LinkCase {
  const char* name;
  mode_t directory_mode;
  uid_t directory_owner;
  uid_t link_owner;
  bool followed;
};

TEST(ReportThroughALink, OnlyAPlantedLinkInASharedStickyDirectoryIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  const uid_t self = ::geteuid();
  const LinkCase cases[] = {
      {"planted in a sticky directory all may write", 01777, self, kOtherUser, false},
      {"own link in that directory", 01777, self, self, true},
      {"link of the directory's owner", 01777, kOtherUser, kOtherUser, true},
      {"planted in a directory that is not sticky", 0777, self, kOtherUser, true},
      {"planted in a sticky directory others may not write", 01775, self, kOtherUser, true},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir outside;  // the target lives outside the shared directory
    TempDir dir;
    outside.write_file(kTarget, kTargetBytes);
    const std::filesystem::path target = outside.path() / kTarget;
    const std::filesystem::path link = dir.path() / "Sum-x.rez";
    std::filesystem::create_symlink(target, link);
    ASSERT_EQ(::lchown(link.c_str(), c.link_owner, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(::chown(dir.path().c_str(), c.directory_owner, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), c.directory_mode), 0);

    const RunResult run = run_redirected(dir.path(), "x\ns\n1\n1\n");
    const std::string report_path = (std::filesystem::canonical(dir.path()) / "Sum-x.rez").string();
    if (c.followed) {
      EXPECT_EQ(run.exit_status, 0) << run.stderr_text;
      EXPECT_EQ(outside.read_file(kTarget).rfind("sum   = x +a -x\r\n", 0), 0u) << "the report went through the link";
    } else {
      EXPECT_EQ(run.exit_status, 9);
      EXPECT_TRUE(is_diagnostic(
          run.stderr_text, "forrtl: severe (9): permission to access file denied, unit 1, file " + report_path,
          "forrtl: Permission denied\n"));
      EXPECT_EQ(outside.read_file(kTarget), kTargetBytes);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(::chown(dir.path().c_str(), self, static_cast<gid_t>(-1)), 0);
  }
}

}  // namespace
}  // namespace fpsum::e2e
