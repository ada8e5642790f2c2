#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the benchmarks, runs each program (fpsum and its peers in the same
# run, medians of 9 repetitions interleaved at random) and prints the table
# of ratios with fpsum's instructions per value, counted under callgrind,
# beside them: the work is bench/instructions.sh's (which see for the
# method). An optional argument restricts the benchmarks (a Google
# Benchmark filter).
set -euo pipefail
exec bash "$(dirname "$0")/instructions.sh" "$@"
