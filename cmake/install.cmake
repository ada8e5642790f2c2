# SPDX-License-Identifier: MIT
# Installs the programs named in FPSUM_PROGRAMS and the manual pages named in
# FPSUM_MANUAL_PAGES (paths from the source folder; man/LL/NAME.S, a page in
# language LL, goes where `man -L LL` finds it), with the README and the
# copyright notice, in the GNU directories under the install prefix. Manual
# pages and the README are installed gzipped, as Debian keeps them.
include(GNUInstallDirs)
find_program(GZIP_PROGRAM gzip REQUIRED)

# Installing never builds: `make install` and cpack take the build as it is,
# as `cmake --install` does, so the package test cannot start a build in the
# middle of a test run.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# Folders the install creates are rwxr-xr-x, less what the umask takes away
# (the package makes its own rwxr-xr-x in any case: packaging/folder_modes.cmake).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Compresses SOURCE (relative to the source folder) into the build folder at
# build time and installs the result in DESTINATION.
function(fpsum_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  get_filename_component(folder ${source} DIRECTORY)
  set(gzipped ${PROJECT_BINARY_DIR}/gzipped/${folder}/${name}.gz)
  add_custom_command(OUTPUT ${gzipped}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/gzipped/${folder}
                     COMMAND ${GZIP_PROGRAM} -9 -n -c ${PROJECT_SOURCE_DIR}/${source} > ${gzipped}
                     DEPENDS ${PROJECT_SOURCE_DIR}/${source}
                     COMMENT "Compressing ${source}"
                     VERBATIM)
  string(MAKE_C_IDENTIFIER "gzip_${source}" target)
  add_custom_target(${target} ALL DEPENDS ${gzipped})
  install(FILES ${gzipped} DESTINATION ${destination})
endfunction()

install(TARGETS ${FPSUM_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(page ${FPSUM_MANUAL_PAGES})
  string(REGEX MATCH "[1-9]$" section ${page})
  string(REGEX MATCH "^man/[a-z][a-z]/" language_folder ${page})
  string(REPLACE "man/" "" language_folder "${language_folder}")
  fpsum_install_gzipped(${page} ${CMAKE_INSTALL_MANDIR}/${language_folder}man${section})
endforeach()
fpsum_install_gzipped(README.md ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
