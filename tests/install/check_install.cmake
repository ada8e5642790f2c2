# SPDX-License-Identifier: MIT
# Installs the build in BUILD_DIR under PREFIX (emptied first) and checks that
# every program of PROGRAMS is in bin/ without a .comment section (and
# stripped when STRIPPED is true: FPSUM_INSTALL_STRIP), that fpsum (and
# fpsum-explain, where installed) runs from a folder of its own, that
# fpsum-explain --version names VERSION, that every page of MANUAL_PAGES
# (pages filled in under MANUAL_DIR: fpsum.1, or ro/fpsum-explain.1 for a
# page in Romanian) is installed gzipped with the same text and VERSION in
# its title line, that the catalog of every language of CATALOGS is
# installed and found by the installed fpsum-explain, and that the changelog
# is NEWS (in SOURCE_DIR) gzipped. The lists are separated by blanks.
foreach(variable BUILD_DIR PREFIX PROGRAMS MANUAL_PAGES MANUAL_DIR SOURCE_DIR VERSION STRIPPED CATALOGS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()
separate_arguments(PROGRAMS)
separate_arguments(MANUAL_PAGES)
separate_arguments(CATALOGS)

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
  if(sections MATCHES " \\.comment ")
    message(FATAL_ERROR "installed with a .comment section: ${program}")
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

# The companion, where it is installed, runs from there too and tells the
# project's version.
list(FIND PROGRAMS fpsum-explain explain_index)
if(explain_index GREATER -1)
  execute_process(COMMAND "${PREFIX}/bin/fpsum-explain" --version WORKING_DIRECTORY "${work_dir}"
                  RESULT_VARIABLE explain_status OUTPUT_VARIABLE explain_version)
  if(NOT explain_status EQUAL 0 OR NOT explain_version STREQUAL "fpsum-explain (fpsum) ${VERSION}\n")
    message(FATAL_ERROR "installed fpsum-explain --version: status ${explain_status}, output: ${explain_version}")
  endif()
endif()

# Gzipped FILE's text, into the variable named by OUT.
function(read_gzipped file out)
  execute_process(COMMAND gzip -d -c "${file}" OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot read ${file}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REPLACE "." "\\." version_pattern "${VERSION}")
foreach(name ${MANUAL_PAGES})
  set(source "${MANUAL_DIR}/${name}")
  string(REGEX MATCH "[1-9]$" section "${name}")
  string(REGEX MATCH "^[a-z][a-z]/" language_folder "${name}")
  get_filename_component(file_name "${name}" NAME)
  set(page "${PREFIX}/share/man/${language_folder}man${section}/${file_name}.gz")
  read_gzipped("${page}" installed_text)
  file(READ "${source}" source_text)
  if(NOT installed_text STREQUAL source_text)
    message(FATAL_ERROR "${page} is not ${source} gzipped")
  endif()
  if(NOT installed_text MATCHES "\n\\.TH [^\n]* \"[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\" \"fpsum ${version_pattern}\"")
    message(FATAL_ERROR "${page}: the title line lacks the date or the version ${VERSION}")
  endif()
  # `man -L LL` finds a page in language LL where man finds the prefix's
  # pages: beside its bin folder on the PATH.
  find_program(MAN_PROGRAM man)
  if(language_folder AND MAN_PROGRAM)
    string(REPLACE "/" "" language "${language_folder}")
    get_filename_component(topic "${file_name}" NAME_WLE)
    execute_process(COMMAND env -i "PATH=${PREFIX}/bin:/usr/bin:/bin" "${MAN_PROGRAM}" -L ${language} -w ${topic}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT found STREQUAL page)
      message(FATAL_ERROR "man -L ${language} -w ${topic} finds '${found}', not ${page}")
    endif()
  endif()
endforeach()

# Each catalog is installed, and the installed companion, in an empty
# environment, speaks its language with it: its --help is not the English one.
foreach(language ${CATALOGS})
  set(catalog "${PREFIX}/share/locale/${language}/LC_MESSAGES/fpsum-explain.mo")
  if(NOT EXISTS "${catalog}")
    message(FATAL_ERROR "not installed: ${catalog}")
  endif()
  execute_process(COMMAND env -i "${PREFIX}/bin/fpsum-explain" --lang en --help OUTPUT_VARIABLE english)
  execute_process(COMMAND env -i "${PREFIX}/bin/fpsum-explain" --lang ${language} --help OUTPUT_VARIABLE translated)
  if(translated STREQUAL english)
    message(FATAL_ERROR "the installed fpsum-explain --lang ${language} speaks English: its catalog is not found")
  endif()
endforeach()

read_gzipped("${PREFIX}/share/doc/fpsum/changelog.gz" changelog_text)
file(READ "${SOURCE_DIR}/NEWS" news_text)
if(NOT changelog_text STREQUAL news_text)
  message(FATAL_ERROR "share/doc/fpsum/changelog.gz is not NEWS gzipped")
endif()
