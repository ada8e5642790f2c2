# Installs the build in BUILD_DIR under PREFIX (emptied first) and checks that
# bin/fpsum and bin/fpsum-explain run and that their pages are MANUAL_PAGE and
# EXPLAIN_MANUAL_PAGE.
foreach(variable BUILD_DIR PREFIX MANUAL_PAGE EXPLAIN_MANUAL_PAGE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE install_status OUTPUT_QUIET)
if(NOT install_status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${install_status}")
endif()

set(program "${PREFIX}/bin/fpsum")
set(page "${PREFIX}/share/man/man1/fpsum.1")
set(explain_program "${PREFIX}/bin/fpsum-explain")
set(explain_page "${PREFIX}/share/man/man1/fpsum-explain.1")
foreach(installed "${program}" "${page}" "${explain_program}" "${explain_page}")
  if(NOT EXISTS "${installed}")
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()

# The installed program is the real one: with no input it ends at the tag
# read with status 24. It runs in an empty directory of its own.
set(work_dir "${PREFIX}/run")
file(MAKE_DIRECTORY "${work_dir}")
execute_process(COMMAND "${program}" INPUT_FILE /dev/null WORKING_DIRECTORY "${work_dir}"
                RESULT_VARIABLE run_status OUTPUT_QUIET ERROR_VARIABLE run_stderr)
if(NOT run_status EQUAL 24 OR NOT run_stderr MATCHES "^forrtl: severe \\(24\\)")
  message(FATAL_ERROR "installed fpsum: status ${run_status}, standard error:\n${run_stderr}")
endif()

# The companion beside it runs.
execute_process(COMMAND "${explain_program}" --version RESULT_VARIABLE explain_status OUTPUT_QUIET)
if(NOT explain_status EQUAL 0)
  message(FATAL_ERROR "installed fpsum-explain --version: status ${explain_status}")
endif()

# Each installed page is the one in the tree.
foreach(pair "${MANUAL_PAGE}|${page}" "${EXPLAIN_MANUAL_PAGE}|${explain_page}")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 installed)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${source}" "${installed}" RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "the installed manual page differs from ${source}")
  endif()
endforeach()
