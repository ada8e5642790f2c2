# SPDX-License-Identifier: MIT
# The hardening a Debian package gets from `dpkg-buildflags` with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all on Debian 12: fortified libc calls,
# the strong stack protector, format-string checks, position-independent
# programs and a fully read-only GOT (RELRO with -z now). Applied to the
# optimised builds: Release, the build of the program preset and of the
# package, and RelWithDebInfo, whose tests thus run the code as it ships
# (_FORTIFY_SOURCE needs optimisation: not Debug). The sanitizer and
# fuzzing builds instrument the same calls their own way and are left alone,
# and so is the WebAssembly module, which has no loader, no GOT and no stack
# guard in its C library.
# FPSUM_HARDENING=OFF builds without, to measure what the flags cost.
# FPSUM_HARDENED tells whether this build (of a single-configuration
# generator) has them.
option(FPSUM_HARDENING "Debian's hardening flags in the optimised builds" ON)

set(FPSUM_HARDENED OFF)
if(FPSUM_HARDENING AND NOT FPSUM_SANITIZE AND NOT FPSUM_BUILD_FUZZERS AND NOT CMAKE_SYSTEM_PROCESSOR STREQUAL "wasm32")
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    set(FPSUM_HARDENED ON)
  endif()
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)

  set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  # A _FORTIFY_SOURCE the compiler defines by itself gives way to Debian's level.
  add_compile_options("$<${optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>"
                      "$<${optimised}:-fstack-protector-strong>"
                      "$<${optimised}:-Wformat;-Werror=format-security;-Wdate-time>")
  add_link_options("$<${optimised}:LINKER:-z,relro;LINKER:-z,now>")
endif()
