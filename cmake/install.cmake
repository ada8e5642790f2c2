# SPDX-License-Identifier: MIT
# Installs the programs named in FPSUM_PROGRAMS and the manual pages named in
# FPSUM_MANUAL_PAGES (paths from the source folder; man/LL/NAME.S, a page in
# language LL, goes where `man -L LL` finds it), with the README, the
# changelog (NEWS) and the copyright notice, in the GNU directories under the
# install prefix. The manual pages are installed with the version and date
# filled in; pages, README and changelog are installed gzipped, as Debian
# keeps them.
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

# Compresses the file SOURCE (an absolute path) into the build folder at
# build time, with the greatest compression and no name or time inside, and
# installs the result in DESTINATION as the file name of INSTALLED_NAME.gz
# (which may hold a folder, to tell apart pages of one name in two
# languages).
function(fpsum_install_gzipped source destination installed_name)
  set(gzipped ${PROJECT_BINARY_DIR}/gzipped/${installed_name}.gz)
  get_filename_component(folder ${gzipped} DIRECTORY)
  add_custom_command(OUTPUT ${gzipped}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                     COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${gzipped}
                     DEPENDS ${source}
                     COMMENT "Compressing ${installed_name}"
                     VERBATIM)
  string(MAKE_C_IDENTIFIER "gzip_${installed_name}" target)
  add_custom_target(${target} ALL DEPENDS ${gzipped})
  install(FILES ${gzipped} DESTINATION ${destination})
endfunction()

install(TARGETS ${FPSUM_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The pages' sources hold @PROJECT_VERSION@ and @FPSUM_RELEASE_DATE@ in their
# title line; the build folder's man/ has them filled in.
foreach(page ${FPSUM_MANUAL_PAGES})
  string(REGEX MATCH "[1-9]$" section ${page})
  string(REPLACE "man/" "" relative ${page})
  string(REGEX MATCH "^[a-z][a-z]/" language_folder ${relative})
  configure_file(${page} ${PROJECT_BINARY_DIR}/man/${relative} @ONLY)
  fpsum_install_gzipped(${PROJECT_BINARY_DIR}/man/${relative} ${CMAKE_INSTALL_MANDIR}/${language_folder}man${section}
                        ${relative})
endforeach()

fpsum_install_gzipped(${PROJECT_SOURCE_DIR}/README.md ${CMAKE_INSTALL_DOCDIR} README.md)
fpsum_install_gzipped(${PROJECT_SOURCE_DIR}/NEWS ${CMAKE_INSTALL_DOCDIR} changelog)
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
