#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that one use of the sources needs, those that
# are missing only; with everything there it does nothing and says nothing.
#   program    build and run the program
#   package    also build the Debian package, with the web page, and check
#              it with lintian
#   tests      also build and run every test (the web page's included)
#   bench      the program's packages and Google Benchmark
#   hardening  the sanitizer build and the fuzz targets (clang 14)
#   web        the web page (clang 19 for WebAssembly) and its browser tests
# It installs through apt-get without the recommended packages, as root or
# with sudo; where neither is possible it prints the command that does the
# same and fails.
set -euo pipefail

program_packages=(g++ make cmake gettext)
package_packages=(dpkg-dev file lintian)
test_packages=(libgtest-dev libgmock-dev valgrind libxml2-utils python3 libgmp-dev)
bench_packages=(libbenchmark-dev)
hardening_packages=(clang-14 libclang-rt-14-dev)
web_build_packages=(clang-19 lld-19 libc++-19-dev-wasm32 libc++abi-19-dev-wasm32 libclang-rt-19-dev-wasm32 wasi-libc
                    python3)
web_test_packages=(chromium nodejs npm)

case "${1:-}" in
  program) wanted=("${program_packages[@]}") ;;
  package) wanted=("${program_packages[@]}" "${package_packages[@]}" "${web_build_packages[@]}") ;;
  tests) wanted=("${program_packages[@]}" "${package_packages[@]}" "${test_packages[@]}" "${web_build_packages[@]}"
                 "${web_test_packages[@]}") ;;
  bench) wanted=("${program_packages[@]}" "${bench_packages[@]}") ;;
  hardening) wanted=("${program_packages[@]}" "${hardening_packages[@]}") ;;
  web) wanted=("${program_packages[@]}" "${web_build_packages[@]}" "${web_test_packages[@]}") ;;
  *)
    echo "usage: $0 program|package|tests|bench|hardening|web" >&2
    exit 2
    ;;
esac

installed() {
  # A Node.js package that bundles npm stands in for Debian's npm.
  [ "$1" = npm ] && command -v npm >/dev/null && return 0
  [ "$(dpkg-query --show --showformat='${db:Status-Abbrev}' "$1" 2>/dev/null)" = "ii " ]
}

missing=()
for package in "${wanted[@]}"; do
  installed "$package" || missing+=("$package")
done
[ "${#missing[@]}" -eq 0 ] && exit 0

cannot_install() {
  echo "fpsum needs these Debian packages, which are not installed: ${missing[*]}" >&2
  echo "Install them as root:  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
}

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || cannot_install
  as_root=(sudo)
fi
command -v apt-get >/dev/null || cannot_install

echo "Installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q || cannot_install
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" || cannot_install
