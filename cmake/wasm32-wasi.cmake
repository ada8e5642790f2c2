# SPDX-License-Identifier: MIT
# Cross-compiling for WebAssembly (wasm32-wasi) with Debian's clang 19:
# packages clang-19, lld-19, libc++-19-dev-wasm32, libc++abi-19-dev-wasm32,
# libclang-rt-19-dev-wasm32 and wasi-libc, whose headers and libraries the
# compiler finds by the target alone. Used by the `web` preset.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# The module has no exceptions: the code reports failures by value.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions")
