// SPDX-License-Identifier: MIT
// fpsum-explain --plot end to end: the pictures it writes validate as XML
// for every option, and the file is replaced whole: a new file beside it
// renamed over it, the old picture kept on any failure, hard links keeping
// the old content, the user's own links followed and a link planted by
// another user in a shared sticky folder refused. Mounting a small tmpfs
// and giving a link away need root (CI runs as root); those parts are
// skipped otherwise.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.hpp"

namespace fpsum::e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOldPicture = "<svg>the old picture</svg>\n";
constexpr std::string_view kUsage = "\nTry 'fpsum-explain --help' for more information.\n";

// Runs the plot program with `cwd` as its working directory and empty standard input. The default
// limit of -1 is passed on to RunOptions unchanged; the full-disk test passes 1024 so that writing
// the picture fails.
RunResult explain(const fs::path& cwd, std::vector<std::string> args, long file_size_limit = -1) {
  RunOptions options;
  options.program = FPSUM_EXPLAIN_BINARY;
  options.args = std::move(args);
  options.file_size_limit = file_size_limit;
  // With SIGXFSZ not ignored, exceeding the limit must still end in status 1 and "File too large",
  // and no temporary file may be left beside the picture.
  options.file_size_signal_ignored = false;  // the program must not die of SIGXFSZ with its new file left
  return run_redirected(cwd, "", options);
}

bool valid_xml(const fs::path& file) {
  // Any nonzero status counts as invalid, including the shell's status when xmllint is not
  // installed. Its messages are discarded, so only the exit status decides.
  const std::string command = "xmllint --noout '" + file.string() + "' 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

// The names in a folder, to see that no temporary file stayed behind.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // Sorted so that comparisons with an expected list do not depend on the order of directory
  // iteration; an empty folder gives an empty vector.
  std::sort(names.begin(), names.end());
  return names;
}

mode_t permissions(const fs::path& file) {
  struct stat status {};
  ::stat(file.c_str(), &status);
  // Only the nine permission bits, so the file-type bits do not spoil comparisons with 0600 or
  // 0644. If stat fails, the zero-initialised status gives 0.
  return status.st_mode & 0777;
}

// Every use overwrites the same p.svg, so after the loop the file holds the last use's picture,
// the mixed-precision one, and the title check reads that.
TEST(ExplainPlot, EveryKindOfPictureIsValidXmlWithoutNaN) {
  TempDir dir;
  // Covers the default and explicit precisions, x values where x + a overflows, subnormals with
  // and without flush to zero, --range and --log in spaced and '=' forms, and precision prefixes
  // on each x.
  const std::vector<std::vector<std::string>> uses = {
      {"--plot", "p.svg", "1e8"},
      {"quad", "--plot", "p.svg", "1e34"},
      {"single", "--plot", "p.svg", "3.4028235e38"},  // the largest finite x: x + a overflows
      {"double", "--plot", "p.svg", "1.7976931348623157e308"},
      {"quad", "--plot", "p.svg", "0x1p-16382"},
      {"--plot", "p.svg", "1.5e-38"},
      {"--no-ftz", "--plot", "p.svg", "1e-40"},
      {"--plot", "p.svg", "--range", "64", "-16777216"},
      {"--plot", "p.svg", "--log", "20", "1e8", "1.5e8"},
      {"--plot=p.svg", "--log=1", "0"},
      {"--plot", "p.svg", "single:1e8", "double:1e16", "q:1e34", "d:-1", "s:0", "1e-40"},
  };
  for (const auto& args : uses) {
    // Names the argument list in every failure message of this iteration.
    SCOPED_TRACE(testing::PrintToString(args));
    const RunResult run = explain(dir.path(), args);
    ASSERT_EQ(run.exit_status, 0) << run.stderr_text;
    EXPECT_EQ(run.stderr_text, "");
    EXPECT_TRUE(valid_xml(dir.path() / "p.svg")) << "xmllint (package libxml2-utils) refused the picture";
    const std::string svg = dir.read_file("p.svg");
    // A NaN coordinate can leave the XML well formed and the picture still broken, so its
    // lowercase spelling must not appear anywhere in the file.
    EXPECT_EQ(svg.find("nan"), std::string::npos);
  }
  // The title uses U+2212 MINUS SIGN, not an ASCII hyphen, so it is matched with the escape.
  EXPECT_NE(dir.read_file("p.svg").find(">(x + a) \u2212 x against a<"), std::string::npos);
  // "-" as the file name sends the picture to standard output. The prefix test requires the XML
  // declaration at byte 0.
  const RunResult to_stdout = explain(dir.path(), {"--plot", "-", "1e8"});
  EXPECT_EQ(to_stdout.exit_status, 0);
  EXPECT_EQ(to_stdout.stdout_bytes.rfind("<?xml", 0), 0u);
}

TEST(ExplainPlot, BadOptionsAndOperandsAreNamed) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Status 2 marks misuse of the command line and ends with kUsage. Status 1 marks operands that
  // were accepted as syntax but fail as values, with no usage hint.
  const Case cases[] = {
      {{"--plot", "p.svg", "--range", "0", "1"}, 2, "--range takes a number from 1 to 64" + std::string(kUsage)},
      {{"--plot", "p.svg", "--range", "65", "1"}, 2, "--range takes a number from 1 to 64" + std::string(kUsage)},
      {{"--plot", "p.svg", "--log"}, 2, "--log takes a number from 1 to 20" + std::string(kUsage)},
      {{"--plot", "p.svg", "--log=21", "1"}, 2, "--log takes a number from 1 to 20" + std::string(kUsage)},
      {{"--range", "5", "1"}, 2, "--range and --log go with --plot" + std::string(kUsage)},
      {{"--plot", "p.svg", "--range", "5", "--log", "5", "1"}, 2,
       "--range and --log cannot be used together" + std::string(kUsage)},
      {{"--plot", "p.svg", "1", "2", "3", "4", "5", "6", "7"}, 2, "--plot needs one to 6 numbers X" + std::string(kUsage)},
      {{"--plot", "p.svg", "triple:1"}, 1, "'triple' is not a precision: single, double, quad, half or bfloat16\n"},
      {{"--plot", "p.svg", "1", "inf"}, 1, "x 'inf': no picture for an infinite or NaN x\n"},
      {{"--plot", "p.svg", "abc"}, 1, "x 'abc': not a number (syntax error)\n"},
      {{"--plot", "p.svg", "--log", "20", "q:1e-4000", "q:1e4000"}, 1,
       "the ulps of these x lie more than 2^40 apart: draw them in separate pictures\n"},
  };
  for (const Case& c : cases) {
    const RunResult run = explain(dir.path(), c.args);
    EXPECT_EQ(run.exit_status, c.status) << testing::PrintToString(c.args);
    EXPECT_EQ(run.stderr_text, "fpsum-explain: " + c.message);
  }
  // All cases share one folder, so an empty listing shows that no case left a picture or a
  // temporary file.
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{}) << "a refused plot wrote a file";
}

TEST(ExplainPlot, ReplacingKeepsHardLinksOldAndGivesTheModeOfACreate) {
  TempDir dir;
  // A umask of 022 makes the expected mode of a created file 0666 & ~022 = 0644.
  const mode_t saved_mask = ::umask(022);
  dir.write_file("steps.svg", kOldPicture);
  // kept.svg and steps.svg now name one inode. A new file renamed over steps.svg gives that name a
  // new inode, so kept.svg must still read the old picture; writing in place would change both
  // names.
  fs::create_hard_link(dir.path() / "steps.svg", dir.path() / "kept.svg");
  ::chmod((dir.path() / "steps.svg").c_str(), 0600);
  RunResult run = explain(dir.path(), {"--plot", "steps.svg", "1e8"});
  ASSERT_EQ(run.exit_status, 0) << run.stderr_text;
  EXPECT_EQ(dir.read_file("kept.svg"), kOldPicture) << "the replaced file's other name changed";
  EXPECT_TRUE(valid_xml(dir.path() / "steps.svg"));
  EXPECT_EQ(permissions(dir.path() / "steps.svg"), 0600u) << "a replaced file keeps its permissions";
  // new.svg does not exist yet, so this run takes the path that creates the file.
  run = explain(dir.path(), {"--plot", "new.svg", "1e8"});
  ASSERT_EQ(run.exit_status, 0) << run.stderr_text;
  EXPECT_EQ(permissions(dir.path() / "new.svg"), 0644u) << "a new file gets 0666 less the umask";
  // Exactly three names, so neither run left a temporary file.
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"kept.svg", "new.svg", "steps.svg"}));
  ::umask(saved_mask);
}

TEST(ExplainPlot, TheUsersOwnLinkIsFollowedAndStaysALink) {
  TempDir dir;
  fs::create_directory(dir.path() / "pictures");
  dir.write_file("pictures/steps.svg", kOldPicture);
  // Relative targets resolve against the link's folder. link.svg points to an existing file, and
  // dangling.svg to one that does not exist yet.
  fs::create_symlink("pictures/steps.svg", dir.path() / "link.svg");
  fs::create_symlink("pictures/fresh.svg", dir.path() / "dangling.svg");
  for (const char* link : {"link.svg", "dangling.svg"}) {
    const RunResult run = explain(dir.path(), {"--plot", link, "1e8"});
    ASSERT_EQ(run.exit_status, 0) << run.stderr_text;
    // The new picture must replace the target, not the link. Renaming over the link's own name
    // would turn it into a regular file and fail this check.
    EXPECT_TRUE(fs::is_symlink(dir.path() / link));
  }
  EXPECT_TRUE(valid_xml(dir.path() / "pictures/steps.svg"));
  EXPECT_TRUE(valid_xml(dir.path() / "pictures/fresh.svg"));
  // Only the two targets are there, so no temporary file stayed in the target's folder.
  EXPECT_EQ(names_in(dir.path() / "pictures"), (std::vector<std::string>{"fresh.svg", "steps.svg"}));
  // A folder given as the picture's name is refused with the system's message, and the exit status
  // is 1.
  const RunResult folder = explain(dir.path(), {"--plot", "pictures", "1e8"});
  EXPECT_EQ(folder.exit_status, 1);
  EXPECT_EQ(folder.stderr_text, "fpsum-explain: pictures: Is a directory\n");
}

TEST(ExplainPlot, ALinkPlantedInASharedStickyFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  constexpr uid_t kOtherUser = 65534;  // nobody
  TempDir outside;
  TempDir shared;
  outside.write_file("victim.txt", "secret\n");
  // 01777 makes the folder writable by all, with the sticky bit set: the kind of folder where a
  // link owned by another user is not followed.
  ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
  const fs::path planted = shared.path() / "steps.svg";
  fs::create_symlink(outside.path() / "victim.txt", planted);
  // lchown changes the owner of the link itself, not of victim.txt; a gid of -1 leaves the group
  // as it is.
  ASSERT_EQ(::lchown(planted.c_str(), kOtherUser, static_cast<gid_t>(-1)), 0);
  const RunResult run = explain(shared.path(), {"--plot", "steps.svg", "16777216"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.stderr_text,
            "fpsum-explain: steps.svg: not followed: a symbolic link of another user in a sticky folder that all "
            "may write\n");
  // The target is untouched, the link stays a link, and no temporary file was left in the shared
  // folder.
  EXPECT_EQ(outside.read_file("victim.txt"), "secret\n");
  EXPECT_TRUE(fs::is_symlink(planted));
  EXPECT_EQ(names_in(shared.path()), std::vector<std::string>{"steps.svg"});
  // The same link of the runner's own is followed.
  ASSERT_EQ(::lchown(planted.c_str(), ::geteuid(), static_cast<gid_t>(-1)), 0);
  EXPECT_EQ(explain(shared.path(), {"--plot", "steps.svg", "16777216"}).exit_status, 0);
  // victim.txt now holds a picture, so the runner's own link was followed and its target replaced.
  EXPECT_TRUE(valid_xml(outside.path() / "victim.txt"));
}

// A tmpfs of one page at `folder`, unmounted at the end; empty when the
// system does not let this process mount one.
class SmallTmpfs {
 public:
  explicit SmallTmpfs(const fs::path& folder) : folder_(folder) {
    fs::create_directory(folder);
    // size=4k is room for kOldPicture but not for a new picture written beside it, so the write
    // fails with ENOSPC. Without the privilege to mount, mounted_ stays false.
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=4k") == 0;
  }
  ~SmallTmpfs() {
    // The test declares the disk after dir, so the tmpfs is unmounted before dir is destroyed.
    // MNT_DETACH detaches it even while it is still in use.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  // A copy would unmount the same folder a second time.
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;
  bool mounted() const { return mounted_; }

 private:
  fs::path folder_;
  bool mounted_ = false;
};

// `reason` is the system's error text that the program writes after the file's name.
void expect_old_picture_kept(const TempDir& dir, const RunResult& run, std::string_view name, const char* reason) {
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.stderr_text, "fpsum-explain: " + std::string(name) + ": " + reason + "\n");
  EXPECT_EQ(dir.read_file(name), kOldPicture) << "the old picture was not kept whole";
}

TEST(ExplainPlot, OnAFullDiskTheOldPictureStaysWholeAndNothingIsLeft) {
  TempDir dir;
  dir.write_file("steps.svg", kOldPicture);
  // A 1024-byte limit lets the small old file stand but stops the picture from being written.
  const RunResult limited = explain(dir.path(), {"--plot", "steps.svg", "1e8"}, 1024);
  expect_old_picture_kept(dir, limited, "steps.svg", "File too large");
  // Only steps.svg remains, so the temporary file was removed after the failed write.
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"steps.svg"});

  const SmallTmpfs disk(dir.path() / "disk");
  // Skipping here comes after the file-size checks above have already run.
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  dir.write_file("disk/steps.svg", kOldPicture);
  const RunResult full = explain(dir.path(), {"--plot", "disk/steps.svg", "1e8"});
  // The name is relative to dir, so read_file reads the copy inside the tmpfs.
  expect_old_picture_kept(dir, full, "disk/steps.svg", "No space left on device");
  EXPECT_EQ(names_in(dir.path() / "disk"), std::vector<std::string>{"steps.svg"});
}

}  // namespace
}  // namespace fpsum::e2e
