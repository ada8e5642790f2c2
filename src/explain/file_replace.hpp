// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace fpsum::explain {

// Replaces the file `path` with `bytes` as a whole: a new file is written
// beside it (in the same folder), synced and renamed over it, so a reader
// sees either the old file or the new one, a failure leaves the old file as
// it was and no temporary file behind, and other hard links to the old file
// keep the old content. A symbolic link of the user's own (or of the
// folder's owner, or in a folder that is not shared and sticky) is
// followed and the file it leads to is replaced; a link of another user in
// a sticky folder that all may write is refused, as the kernel's protected
// symlinks rule refuses it. The new file gets the permission bits of the
// file it replaces, or 0666 less the umask when there was none. "-" is the
// standard output. Returns false with one line in `error` ("FILE: reason").
bool replace_file(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace fpsum::explain
