# SPDX-License-Identifier: MIT
# The Debian package: `cpack -G DEB` in an installed-complete build folder
# makes fpsum_<version>_<arch>.deb from the install rules, under /usr. The
# version is the project's; the maintainer and the time are settled when the
# package is made (packaging/package_time.cmake).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fpsum)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "fpsum developers")
set(CPACK_FPSUM_DEFAULT_MAINTAINER_NAME "fpsum developers")
set(CPACK_FPSUM_DEFAULT_MAINTAINER_ADDRESS "fpsum@packages.invalid")
set(CPACK_FPSUM_SOURCE_DATE_EPOCH "${FPSUM_SOURCE_DATE_EPOCH}")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/package_time.cmake)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching program: absorption in floating-point addition")
set(CPACK_PACKAGE_DESCRIPTION
    "fpsum shows how a small addend is lost when it is added to a large number.
The user picks IEEE binary32, binary64 or binary128, types a large x and a
small a (0 stands for ulp(x), the unit in the last place of x), and the
program evaluates (x + a) - x and x - x + a in that precision. When a is
below half the spacing of the numbers around x, the first sum is 0 while the
second still shows a: a was absorbed. Every experiment is recorded, exact to
the last bit and the last decimal digit, in a report file Sum-<tag>.rez.
The dialogue is in Romanian.
.
The companion program fpsum-explain runs the same experiment with the same
routines and shows why a was absorbed or not: the values with all their
digits and bit fields, the neighbours of x, the alignment of the
significands and the rounding verdict. It also runs experiments in batches
(CSV or JSON rows) and draws the staircase of (x + a) - x as SVG, in
Romanian or English. The web page /usr/share/fpsum/fpsum.html, the same
routines built for WebAssembly, does all of this in any current browser.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies from the libraries the programs actually link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/lintian_overrides.cmake
                             ${PROJECT_SOURCE_DIR}/packaging/folder_modes.cmake)
include(CPack)
