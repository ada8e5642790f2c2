# SPDX-License-Identifier: MIT
# Run by cpack on the staged package before it is packed: lintian's overrides
# for the package (packaging/lintian-overrides), where lintian looks for them.
# Only the package has them; `cmake --install` leaves them out. The web
# page's override goes in only with the page, since lintian also reports an
# override that is not used.
set(overrides_dir "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides")
file(MAKE_DIRECTORY "${overrides_dir}")
file(COPY_FILE "${CMAKE_CURRENT_LIST_DIR}/lintian-overrides" "${overrides_dir}/fpsum")
if(EXISTS "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/fpsum/fpsum.html")
  file(READ "${CMAKE_CURRENT_LIST_DIR}/lintian-overrides-web-page" web_page_overrides)
  file(APPEND "${overrides_dir}/fpsum" "${web_page_overrides}")
endif()
file(CHMOD "${overrides_dir}/fpsum" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
