# SPDX-License-Identifier: MIT
# The web page in a native build. Where the WebAssembly toolchain is found
# (Debian 12's clang-19, lld-19, libc++-19-dev-wasm32, libc++abi-19-dev-wasm32,
# libclang-rt-19-dev-wasm32 and wasi-libc) with python3, the build makes
# FPSUM_WEB_PAGE_DIR/fpsum.html in a build of its own with the `web` preset's
# settings (cmake/wasm32-wasi.cmake, Release) and installs it as
# share/fpsum/fpsum.html, so that the package carries it; its tests use it.
# Without the toolchain one line says so, and everything else is built,
# installed and packaged as before. FPSUM_WEB_PAGE_BUILT tells the tests and
# the package check whether the page is there.
# Appends to the list `out` the name of each variable in ARGN that is false
# (a find_program or find_package result not found) and each path in ARGN
# that does not exist (an argument holding a '/').
function(fpsum_append_missing out)
  set(missing ${${out}})
  foreach(item ${ARGN})
    if(item MATCHES "/")
      if(NOT EXISTS ${item})
        list(APPEND missing ${item})
      endif()
    elseif(NOT ${item})
      list(APPEND missing ${item})
    endif()
  endforeach()
  set(${out} ${missing} PARENT_SCOPE)
endfunction()

option(FPSUM_WEB_PAGE "Build and install the web page where the WebAssembly toolchain is found" ON)
set(FPSUM_WEB_PAGE_BUILT OFF)
set(FPSUM_WEB_PAGE_DIR ${PROJECT_BINARY_DIR}/web-page)
# The sanitizer and fuzzing builds instrument native code only.
if(NOT FPSUM_WEB_PAGE OR FPSUM_SANITIZE OR FPSUM_BUILD_FUZZERS)
  return()
endif()

find_program(FPSUM_WASM_CLANG clang++-19)
find_program(FPSUM_WASM_LD wasm-ld-19)
find_package(Python3 COMPONENTS Interpreter)
set(FPSUM_WASM_LIBRARIES /usr/lib/wasm32-wasi/libc.a /usr/lib/llvm-19/lib/wasm32-wasi/libc++.a
    /usr/lib/llvm-19/lib/wasm32-wasi/libc++abi.a /usr/lib/llvm-19/lib/clang/19/lib/wasi/libclang_rt.builtins-wasm32.a)
set(missing "")
fpsum_append_missing(missing FPSUM_WASM_CLANG FPSUM_WASM_LD Python3_EXECUTABLE ${FPSUM_WASM_LIBRARIES})
if(missing)
  list(JOIN missing ", " missing)
  message(NOTICE "fpsum: the web page is not built (${missing} not found): run scripts/setup-packages.sh web")
  return()
endif()

set(FPSUM_WEB_PAGE_BUILT ON)
# The page's own build, cross-compiled; it is built at every build (make finds
# it up to date in a second when nothing changed) and shares make's job
# slots with this one.
include(ExternalProject)
ExternalProject_Add(fpsum_web_page
                    SOURCE_DIR ${PROJECT_SOURCE_DIR}
                    BINARY_DIR ${FPSUM_WEB_PAGE_DIR}
                    PREFIX ${PROJECT_BINARY_DIR}/web-page-steps
                    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/wasm32-wasi.cmake
                               -DCMAKE_BUILD_TYPE=Release --log-level=WARNING
                    INSTALL_COMMAND ""
                    BUILD_ALWAYS ON)
install(FILES ${FPSUM_WEB_PAGE_DIR}/fpsum.html DESTINATION ${CMAKE_INSTALL_DATADIR}/fpsum)
