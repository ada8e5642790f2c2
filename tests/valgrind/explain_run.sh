#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs fpsum-explain under valgrind's memcheck: one explanation, then a batch
# shared among two threads with the exact columns and the verdict in words,
# both in Romanian where the catalog is built. Fails on any invalid
# access, any leak or a status other than the one each run must end with.
# usage: explain_run.sh VALGRIND FPSUM_EXPLAIN
set -eu
valgrind=$1 explain=$2
run() {
  "$valgrind" --quiet --leak-check=full --error-exitcode=99 "$explain" "$@"
}
run --lang ro quad 1.1e4932 -1e-4960 >/dev/null
status=0
printf 's 1e8 4\nbad\nd 0.1 0\nq 1 1e-4940\ns 1.17549435e-38 0\n' | run --lang ro --batch --exact --words --jobs 2 >/dev/null 2>&1 || status=$?
if [ "$status" -ne 1 ]; then
  echo "fpsum-explain --batch under valgrind ended with status $status, not 1 (one bad line)" >&2
  exit 1
fi
