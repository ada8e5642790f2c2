#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Instructions per value of each benchmark's fpsum side, counted by
# valgrind's callgrind (which, unlike time, does not move with the load of
# the machine).
#
# Method. Each fpsum benchmark runs alone (--benchmark_filter) under
# callgrind with FPSUM_BENCH_ITERATIONS fixing its iteration count, and
# callgrind collects only inside the function under test
# (--toggle-collect): edit_real for the number fields; for input, read_real
# (the whole read statement: line, scan, conversion) and, as "converter",
# the text-to-binary functions it calls with the line already in hand (what
# a from_chars-like converter does): read_usual_binary64 (binary64 only),
# parse_plain_number, decimal_to_binary64/128; these never call one another,
# which callgrind's toggles need. The operation for binary128 arithmetic.
# The peer std::from_chars is counted the same way, inside the library
# function. The loop of the benchmark and its set-up are thus not counted. Two runs, of N1 and N2 iterations (both whole passes over
# the benchmark's set), give (I2 - I1) / (N2 - N1): one-time costs such as
# building a table on first use cancel out.
#
# Usage: bench/instructions.sh [--counts-only] [REGEX]
#   Prints a table of instructions per value beside the time ratios of one
#   timing run (medians of 9 repetitions, interleaved at random).
#   --counts-only prints only "benchmark<TAB>instructions per value" lines
#   and skips the timing. REGEX restricts the benchmarks (a Google Benchmark
#   filter).
set -euo pipefail
cd "$(dirname "$0")/.."

counts_only=0
if [[ "${1:-}" == --counts-only ]]; then
  counts_only=1
  shift
fi
filter="${1:-.}"
readonly N1=2048 N2=4096

cmake --preset bench >/dev/null
cmake --build build-bench -j3 >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Instructions collected inside functions matching the patterns $3 (joined
# by "|") while program $1 runs benchmark $2 for $4 iterations.
collected() {
  local program=$1 name=$2 iterations=$4 out toggles=()
  IFS='|' read -ra patterns <<<"$3"
  for pattern in "${patterns[@]}"; do toggles+=(--toggle-collect="$pattern"); done
  out="$work/callgrind.$$.$RANDOM"
  FPSUM_BENCH_ITERATIONS=$iterations valgrind --tool=callgrind --callgrind-out-file="$out" \
    --collect-atstart=no "${toggles[@]}" \
    "$program" --benchmark_filter="^${name}(/iterations:[0-9]+)?\$" >/dev/null 2>&1
  awk '/^(summary|totals):/ { print $2; exit }' "$out"
}

# Instructions per value: the difference of two runs over the difference
# of their iteration counts, to one decimal.
per_value() {
  local first second
  first=$(collected "$1" "$2" "$3" "$N1")
  second=$(collected "$1" "$2" "$3" "$N2")
  awk -v a="$first" -v b="$second" -v n1="$N1" -v n2="$N2" 'BEGIN { printf "%.1f\n", (b - a) / (n2 - n1) }'
}

# The functions under test for one benchmark: "key pattern" lines.
patterns_for() {
  local name=$1
  case "$name" in
    */from_chars) echo "$name std::from_chars(*" ;;
    add/* | subtract/* | multiply/* | divide/*) echo "$name fpsum::${name%%/*}(*" ;;
    binary64/*)
      echo "$name fpsum::textio::read_real(*"
      echo "$name:converter fpsum::textio::read_usual_binary64(*|fpsum::textio::parse_plain_number(*|fpsum::decimal::decimal_to_binary64(*" ;;
    binary128/*)
      echo "$name fpsum::textio::read_real(*"
      echo "$name:converter fpsum::textio::parse_plain_number(*|fpsum::decimal::decimal_to_binary128(*" ;;
    # One value is a whole run of many steps: counted per step by hand
    # (see repeated_sum_bench.cpp), not here.
    compensated/* | naive_closed_form/*) ;;
    *) echo "$name fpsum::textio::edit_real(*" ;;
  esac
}

counts="$work/counts.tsv"
: >"$counts"
for program in build-bench/bench/*_bench; do
  names=$("$program" --benchmark_list_tests --benchmark_filter="$filter" 2>/dev/null | grep -E '/(fpsum|from_chars)$' || true)
  for name in $names; do
    while read -r key pattern; do
      printf '%s\t%s\n' "$key" "$(per_value "$program" "$name" "$pattern")" >>"$counts"
    done < <(patterns_for "$name")
  done
done

if ((counts_only)); then
  cat "$counts"
  exit 0
fi
for program in build-bench/bench/*_bench; do
  # Repetitions interleaved at random, so that a burst of load on the shared
  # machine spreads over many benchmarks rather than skewing one pair.
  "$program" --benchmark_filter="$filter" --benchmark_repetitions=9 --benchmark_min_time=0.1 \
    --benchmark_enable_random_interleaving=true --benchmark_format=json --benchmark_out="$work/$(basename "$program").json" \
    --benchmark_out_format=json >/dev/null
done
python3 bench/ratios.py --instructions "$counts" "$work"/*.json
