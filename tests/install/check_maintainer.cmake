# SPDX-License-Identifier: MIT
# The Maintainer field that PACKAGE_TIME_SCRIPT (packaging/package_time.cmake)
# makes from the environment, case by case. A case is
#   DEBFULLNAME|DEBEMAIL|NAME|EMAIL|expected field
# with the default contact "Default Name <default@example.invalid>".
cmake_minimum_required(VERSION 3.22)  # list(GET) keeps the empty fields
if(NOT DEFINED PACKAGE_TIME_SCRIPT)
  message(FATAL_ERROR "PACKAGE_TIME_SCRIPT is not set")
endif()
set(CPACK_FPSUM_DEFAULT_MAINTAINER_NAME "Default Name")
set(CPACK_FPSUM_DEFAULT_MAINTAINER_ADDRESS "default@example.invalid")
set(CPACK_FPSUM_SOURCE_DATE_EPOCH "")

set(cases
  "||||Default Name <default@example.invalid>"
  "Ana Pop|ana@lab.example.org|||Ana Pop <ana@lab.example.org>"
  "|Ana Pop <ana@lab.example.org>|||Ana Pop <ana@lab.example.org>"
  "|Ana Pop  <ana@lab.example.org>|||Ana Pop <ana@lab.example.org>"
  "Ion Ionescu|Ana Pop <ana@lab.example.org>|||Ion Ionescu <ana@lab.example.org>"
  "||Ion Ionescu|Ana Pop <ana@lab.example.org>|Ion Ionescu <ana@lab.example.org>"
  "Ana Pop|ana@lab.example.org|Ion|ion@home.example.org|Ana Pop <ana@lab.example.org>"
  "|||ion@home.example.org|Default Name <ion@home.example.org>"
  "Ana Pop||||Ana Pop <default@example.invalid>")

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 debfullname)
  list(GET fields 1 debemail)
  list(GET fields 2 name)
  list(GET fields 3 email)
  list(GET fields 4 expected)
  set(ENV{DEBFULLNAME} "${debfullname}")
  set(ENV{DEBEMAIL} "${debemail}")
  set(ENV{NAME} "${name}")
  set(ENV{EMAIL} "${email}")
  unset(CPACK_DEBIAN_PACKAGE_MAINTAINER)
  include("${PACKAGE_TIME_SCRIPT}")
  if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER STREQUAL expected)
    string(APPEND failures "\n  ${case}: got \"${CPACK_DEBIAN_PACKAGE_MAINTAINER}\"")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "wrong Maintainer field:${failures}")
endif()
