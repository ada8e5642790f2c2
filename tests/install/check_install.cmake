# SPDX-License-Identifier: MIT
# Installs the build in BUILD_DIR under PREFIX (emptied first) and checks that
# every program of PROGRAMS is in bin/ (and stripped when STRIPPED is true:
# FPSUM_INSTALL_STRIP), that fpsum (and fpsum-explain, where installed) runs from a
# folder of its own, and that every page of MANUAL_PAGES (file names in
# MANUAL_DIR) is installed gzipped with the same text. The lists are
# separated by blanks.
foreach(variable BUILD_DIR PREFIX PROGRAMS MANUAL_PAGES MANUAL_DIR STRIPPED)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()
separate_arguments(PROGRAMS)
separate_arguments(MANUAL_PAGES)

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE install_status OUTPUT_QUIET)
if(NOT install_status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${install_status}")
endif()

# A program without a symbol table carries no debug information either.
foreach(program_name ${PROGRAMS})
  set(program "${PREFIX}/bin/${program_name}")
  if(NOT EXISTS "${program}")
    message(FATAL_ERROR "not installed: ${program}")
  endif()
  execute_process(COMMAND readelf --section-headers "${program}" OUTPUT_VARIABLE sections)
  if(STRIPPED AND sections MATCHES "\\.symtab|\\.debug_")
    message(FATAL_ERROR "installed but not stripped: ${program}")
  endif()
endforeach()

# The installed fpsum is the real one: with no input it ends at the tag read
# with status 24. It runs in an empty folder away from the build.
set(work_dir "${PREFIX}/run")
file(MAKE_DIRECTORY "${work_dir}")
execute_process(COMMAND "${PREFIX}/bin/fpsum" INPUT_FILE /dev/null WORKING_DIRECTORY "${work_dir}"
                RESULT_VARIABLE run_status OUTPUT_QUIET ERROR_VARIABLE run_stderr)
if(NOT run_status EQUAL 24 OR NOT run_stderr MATCHES "^forrtl: severe \\(24\\)")
  message(FATAL_ERROR "installed fpsum: status ${run_status}, standard error:\n${run_stderr}")
endif()

# The companion, where it is installed, runs from there too.
list(FIND PROGRAMS fpsum-explain explain_index)
if(explain_index GREATER -1)
  execute_process(COMMAND "${PREFIX}/bin/fpsum-explain" --version WORKING_DIRECTORY "${work_dir}"
                  RESULT_VARIABLE explain_status OUTPUT_QUIET)
  if(NOT explain_status EQUAL 0)
    message(FATAL_ERROR "installed fpsum-explain --version: status ${explain_status}")
  endif()
endif()

foreach(name ${MANUAL_PAGES})
  set(source "${MANUAL_DIR}/${name}")
  string(REGEX MATCH "[1-9]$" section "${name}")
  set(page "${PREFIX}/share/man/man${section}/${name}.gz")
  execute_process(COMMAND gzip -d -c "${page}" OUTPUT_VARIABLE installed_text RESULT_VARIABLE gzip_status)
  file(READ "${source}" source_text)
  if(NOT gzip_status EQUAL 0 OR NOT installed_text STREQUAL source_text)
    message(FATAL_ERROR "${page} is not ${source} gzipped")
  endif()
endforeach()
