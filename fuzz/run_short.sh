#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets (cmake --preset fuzz, clang 14) and runs each one
# for a short, bounded time from its seed corpus in fuzz/corpus/<target>/,
# all side by side. Fails when a target finds a crash, a hang (one
# input running longer than 10 s) or a wrong result; the input that did it
# is kept in build-fuzz/artifacts/.
# FPSUM_FUZZ_SECONDS sets the time of each target (default 20).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FPSUM_FUZZ_SECONDS:-20}
targets=(binary128_fuzz edit_real_fuzz scan_real_fuzz explain_fuzz)

cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}"

# New inputs go to a scratch corpus; the seeds in the repository stay as they are.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
artifacts=build-fuzz/artifacts
mkdir -p "$artifacts"

declare -A runs
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target"
  "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
    "$scratch/$target" "fuzz/corpus/$target" >"$scratch/$target.log" 2>&1 &
  runs[$target]=$!
done

failed=0
for target in "${targets[@]}"; do
  if wait "${runs[$target]}"; then
    echo "$target: $(grep -E '^(Done|stat::number_of_executed_units)' "$scratch/$target.log" | head -1)"
  else
    failed=1
    echo "$target FAILED:" >&2
    grep -v -E '^(#[0-9]|\s*NEW_FUNC|\s+#[0-9]+ |"|###### )' "$scratch/$target.log" | tail -40 >&2
  fi
done
exit "$failed"
