#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# fpsum-explain --batch against equivalent python3 scripts, side by side in
# one run on the same input files: one million binary64 experiments against
# python3 floats (parse, add, subtract, print with repr), one million
# binary128 experiments against python3 decimal at 34 digits. Prints the
# wall-clock times (best of REPEAT runs, output to /dev/null) and the ratio
# fpsum-explain / python3 (below 1: fpsum-explain is faster), with one thread
# (--jobs 1) and with the default threads (one per processor, at most 8).
#   bash bench/explain_batch_bench.sh [COUNT] [REPEAT]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-1000000}
repeat=${2:-3}
cmake --preset bench >/dev/null
cmake --build build-bench -j3 --target fpsum-explain >/dev/null
program=build-bench/fpsum-explain
peers=bench/explain_batch_peers.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Best wall-clock time of `repeat` runs, in seconds, of "$@" < input.
best_seconds() {
  local input=$1 best="" start end elapsed
  shift
  for ((run = 0; run < repeat; ++run)); do
    start=$(date +%s%N)
    "$@" <"$input" >/dev/null
    end=$(date +%s%N)
    elapsed=$((end - start))
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

echo "| batch | threads | fpsum-explain | peer | peer time | ratio |"
echo "| --- | --- | ---: | --- | ---: | ---: |"
for kind in double quad; do
  python3 "$peers" generate "$kind" "$count" 2026 >"$work/$kind.txt"
  peer_name=$([ "$kind" = double ] && echo "python3 float" || echo "python3 decimal (34 digits)")
  theirs=$(best_seconds "$work/$kind.txt" python3 "$peers" "$kind")
  one=$(best_seconds "$work/$kind.txt" "$program" --batch --jobs 1)
  many=$(best_seconds "$work/$kind.txt" "$program" --batch)
  for run in "1:$one" "default ($(nproc) processors):$many"; do
    ours=${run##*:}
    ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.3f", a / b }')
    echo "| $kind, $count experiments | ${run%%:*} | $ours s | $peer_name | $theirs s | $ratio |"
  done
done
