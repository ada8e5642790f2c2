// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace fpsum::explain {

// The folder that holds the catalogs, LL/LC_MESSAGES/fpsum-explain.mo: the
// installed share/locale beside the program's bin folder (any install
// prefix, the Debian package), else, for a program of the build tree (the
// companion, its tests), the build's own locale folder.
std::string catalog_folder();

}  // namespace fpsum::explain
