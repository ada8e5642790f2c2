// SPDX-License-Identifier: MIT
// A file replaced whole: a new file beside the old one, renamed over it.
#include "explain/file_replace.hpp"

#include "explain/lang/translate.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "dialogue/report_open.hpp"

namespace fpsum::explain {
namespace {

constexpr int kMostLinks = 40;  // as the kernel's limit on links in one lookup

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string failure(const std::string& path, int error_number) { return path + ": " + std::strerror(error_number); }

// Follows `path` through symbolic links to the name of the file to replace
// (which may not exist yet). False with `error` set when a link may not be
// followed or the links do not end.
bool resolve_target(const std::string& path, std::string& target, std::string& error) {
  target = path;
  for (int links = 0;; ++links) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
    if (links == kMostLinks) {
      error = failure(path, ELOOP);
      return false;
    }
    if (!dialogue::link_may_be_followed(target)) {
      error = fill(tr("{}: not followed: a symbolic link of another user in a sticky folder that all may write"), path);
      return false;
    }
    std::vector<char> content(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
    const ssize_t length = ::readlink(target.c_str(), content.data(), content.size());
    if (length < 0 || static_cast<std::size_t>(length) >= content.size()) {
      error = failure(path, length < 0 ? errno : ENAMETOOLONG);
      return false;
    }
    const std::string next(content.data(), static_cast<std::size_t>(length));
    target = next.front() == '/' ? next : directory_of(target) + "/" + next;
  }
}

// The permission bits of the new file: those of the file it replaces, else
// what creating it would give (0666 less the umask).
mode_t new_file_mode(const std::string& target) {
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0) return status.st_mode & 0777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A size limit (RLIMIT_FSIZE) must show as a failed write, not end the
// process with its temporary file left behind: SIGXFSZ is ignored meanwhile.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &saved_);
  }
  ~FileSizeSignalIgnored() { ::sigaction(SIGXFSZ, &saved_, nullptr); }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction saved_ {};
};

// Writes `bytes` to a new file beside `target` and renames it over
// `target`; on failure the new file is removed and errno kept.
bool write_beside_and_rename(const std::string& target, std::string_view bytes) {
  std::string temporary = directory_of(target) + "/.fpsum-explain-XXXXXX";
  const mode_t mode = new_file_mode(target);
  const FileSizeSignalIgnored quiet;
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool done = ::fchmod(fd, mode) == 0 && write_all(fd, bytes) && ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && done) {
    done = false;
    saved = errno;
  }
  if (done && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
  if (done) saved = errno;
  ::unlink(temporary.c_str());
  errno = saved;
  return false;
}

// The folder's entry is synced too, so the new name survives a crash.
void sync_directory(const std::string& target) {
  const int fd = ::open(directory_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

bool replace_file(const std::string& path, std::string_view bytes, std::string& error) {
  if (path == "-") {
    if (write_all(STDOUT_FILENO, bytes)) return true;
    error = failure(tr("standard output"), errno);
    return false;
  }
  if (path.empty() || path.back() == '/') {
    error = failure(path, path.empty() ? ENOENT : EISDIR);
    return false;
  }
  std::string target;
  if (!resolve_target(path, target, error)) return false;
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    error = S_ISDIR(status.st_mode) ? failure(path, EISDIR) : fill(tr("{}: not a regular file"), path);
    return false;
  }
  if (!write_beside_and_rename(target, bytes)) {
    error = failure(path, errno);
    return false;
  }
  sync_directory(target);
  return true;
}

}  // namespace fpsum::explain
