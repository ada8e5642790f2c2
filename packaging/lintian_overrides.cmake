# SPDX-License-Identifier: MIT
# Run by cpack on the staged package before it is packed: lintian's overrides
# for the package (packaging/lintian-overrides), where lintian looks for them.
# Only the package has them; `cmake --install` leaves them out.
set(overrides_dir "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides")
file(MAKE_DIRECTORY "${overrides_dir}")
file(COPY_FILE "${CMAKE_CURRENT_LIST_DIR}/lintian-overrides" "${overrides_dir}/fpsum")
file(CHMOD "${overrides_dir}/fpsum" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
