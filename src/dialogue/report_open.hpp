// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace fpsum::dialogue {

// Opens the report file `name` (relative to the current directory) with
// `flags` (O_CREAT takes mode 0666), never through a symbolic link planted by
// another user: a link is followed only when the process owns it, or owns
// the directory that holds it, or that directory is not both sticky and
// writable by all (the rule a kernel applies with protected_symlinks on).
// A refused link fails with EACCES. Returns the descriptor, or -1 with errno.
int open_report_file(const std::string& name, int flags);

// Whether the symbolic link `name` may be followed by this process (true
// when `name` is no link): not when another user owns it and it lies in a
// sticky directory that all may write and that the link's owner does not
// own, where it may have been planted to make us write through it.
bool link_may_be_followed(const std::string& name);

// Takes the run's advisory lock on the open report: true when it is held,
// or when the file system keeps no such locks; false (errno EWOULDBLOCK)
// when another run holds the file.
bool lock_report_file(int fd);

}  // namespace fpsum::dialogue
