# SPDX-License-Identifier: MIT
# What makes two builds of one commit give the same bytes wherever the sources
# lie. FPSUM_SOURCE_DATE_EPOCH is the time every dated thing carries (the
# package's file times, the manual pages' date): SOURCE_DATE_EPOCH from the
# environment when set, else the time of the last commit, else empty (a tree
# outside git: the package then carries the time it was made).
# FPSUM_RELEASE_DATE is that day, YYYY-MM-DD in UTC (today when empty).
set(FPSUM_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(FPSUM_SOURCE_DATE_EPOCH STREQUAL "" AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${PROJECT_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE FPSUM_SOURCE_DATE_EPOCH
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(NOT FPSUM_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  set(FPSUM_SOURCE_DATE_EPOCH "")
endif()

# string(TIMESTAMP) reads SOURCE_DATE_EPOCH from the environment.
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} "${FPSUM_SOURCE_DATE_EPOCH}")
string(TIMESTAMP FPSUM_RELEASE_DATE "%Y-%m-%d" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")

# No path of the build machine in the programs: file names that reach the
# code (__FILE__) start at the top of the sources or the build folder. Only
# in Release, the package's build, which has no debug information; elsewhere
# the debugger keeps finding the sources through absolute paths.
add_compile_options("$<$<CONFIG:Release>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>"
                    "$<$<CONFIG:Release>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>")
