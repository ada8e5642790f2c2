#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs fpsum once under valgrind's memcheck with the given input lines, in a
# new session (no controlling terminal, so no key wait) and a scratch folder.
# Fails on any invalid access, any leak, a non-zero exit or a missing report.
# usage: normal_run.sh VALGRIND FPSUM SUPPRESSIONS INPUT
set -eu
valgrind=$1 fpsum=$2 suppressions=$3 input=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
status=0
printf '%b' "$input" | setsid -w "$valgrind" --quiet --leak-check=full --error-exitcode=99 \
  --suppressions="$suppressions" "$fpsum" >console.txt || status=$?
if [ "$status" -ne 0 ]; then
  echo "fpsum under valgrind ended with status $status" >&2
  exit 1
fi
test -s Sum-vg.rez || { echo "no report file Sum-vg.rez" >&2; exit 1; }
