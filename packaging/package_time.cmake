# SPDX-License-Identifier: MIT
# Read by cpack (CPACK_PROJECT_CONFIG_FILE) each time it makes the package,
# so the environment of that moment counts, as it does for Debian's tools.

# The Maintainer field, taken as dch and debchange take it: the name from
# DEBFULLNAME, else NAME; the address from DEBEMAIL, else EMAIL, which may
# also be written "Name <address>" and then gives the name when neither name
# variable does. What is still missing comes from the default contact, whose
# address lies in the reserved .invalid domain: mail to it goes nowhere, and
# lintian accepts it (a host without a dot, such as localhost, it does not).
set(name "$ENV{DEBFULLNAME}")
if(name STREQUAL "")
  set(name "$ENV{NAME}")
endif()
set(address "$ENV{DEBEMAIL}")
if(address STREQUAL "")
  set(address "$ENV{EMAIL}")
endif()
if(address MATCHES "^(.*[^ ]) *<([^<>]+)>$")
  if(name STREQUAL "")
    set(name "${CMAKE_MATCH_1}")
  endif()
  set(address "${CMAKE_MATCH_2}")
endif()
if(name STREQUAL "")
  set(name "${CPACK_FPSUM_DEFAULT_MAINTAINER_NAME}")
endif()
if(address STREQUAL "")
  set(address "${CPACK_FPSUM_DEFAULT_MAINTAINER_ADDRESS}")
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${name} <${address}>")

# The time of every file and member of the archive (cpack reads
# SOURCE_DATE_EPOCH): the one the build was configured with, unless the
# environment gives one now.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "" AND NOT CPACK_FPSUM_SOURCE_DATE_EPOCH STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_FPSUM_SOURCE_DATE_EPOCH}")
endif()
