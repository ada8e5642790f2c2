#!/usr/bin/env bash
# Builds the benchmarks, runs each program (fpsum and its peers in the same
# run, medians of 5 repetitions) and prints the table of ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build build-bench -j"$(nproc)" >/dev/null
out=$(mktemp -d)
for program in build-bench/bench/*_bench; do
  "$program" --benchmark_repetitions=5 --benchmark_min_time=0.1 \
    --benchmark_format=json --benchmark_out="$out/$(basename "$program").json" \
    --benchmark_out_format=json >/dev/null
done
python3 bench/ratios.py "$out"/*.json
rm -rf "$out"
