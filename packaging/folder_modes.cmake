# SPDX-License-Identifier: MIT
# Run by cpack on the staged package before it is packed: every folder becomes
# rwxr-xr-x. Install creates folders through the umask, and under a strict
# one (077) the package would otherwise make /usr/share/doc/fpsum unreadable.
file(CHMOD_RECURSE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}"
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
