#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs lintian on the package that the package check left in PACKAGE_DIR and
# fails on any tag it reports as an error, a warning or information. Without
# lintian the check is skipped (status 77) with one line.
# usage: check_lintian.sh PACKAGE_DIR
set -eu
package_dir=$1

if ! command -v lintian >/dev/null; then
  echo "lintian is not installed, the package's lintian check is skipped (scripts/setup-packages.sh package installs it)"
  exit 77
fi
set -- "$package_dir"/fpsum_*.deb
test -f "$1" || { echo "lintian check: no package in $package_dir" >&2; exit 1; }
# Lintian warns when it runs as root, as CI does; that line is no finding.
status=0
lintian --fail-on error,warning,info --display-info "$1" >"$package_dir/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges is not recommended!$' "$package_dir/lintian.log" || true
test "$status" -eq 0 || { echo "lintian check: lintian failed (status $status) on $(basename "$1")" >&2; exit 1; }
echo "lintian check: $(basename "$1") passed"
