// SPDX-License-Identifier: MIT
#include "dialogue/report_open.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace fpsum::dialogue {
namespace {

// The directory that holds `name` (which never ends in a slash: report
// names end in ".rez"); "." when the name has no directory part.
std::string directory_of(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

}  // namespace

bool link_may_be_followed(const std::string& name) {
  struct stat link {}, directory {};
  if (::lstat(name.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
  const uid_t follower = ::geteuid();
  if (link.st_uid == follower) return true;
  if (::stat(directory_of(name).c_str(), &directory) != 0) return true;
  const bool shared_sticky = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
  return !shared_sticky || link.st_uid == directory.st_uid;
}

int open_report_file(const std::string& name, int flags) {
  // First without following a link in the last component: the common case,
  // and no window between a check and the open.
  const int fd = ::open(name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0 || errno != ELOOP) return fd;
  if (!link_may_be_followed(name)) {
    errno = EACCES;
    return -1;
  }
  return ::open(name.c_str(), flags | O_CLOEXEC, 0666);
}

bool lock_report_file(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  return errno != EWOULDBLOCK;
}

}  // namespace fpsum::dialogue
