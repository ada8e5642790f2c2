#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package of one commit (HEAD unless named) twice, each in
# a fresh clone in a folder of its own at a different depth, with the
# README's package workflow, and fails unless the two packages are the same
# bytes. No SOURCE_DATE_EPOCH is passed down: each build takes its time from
# the commit, as any build from a git checkout does. On a difference it shows
# which part of the package differs. The two builds run side by side.
# With --against DEB, a package already built from that commit in another
# folder (the checkout's own build-program/, say) stands for the first build,
# and only one fresh clone is built.
# usage: packaging/check_reproducible.sh [--against DEB] [COMMIT]
set -euo pipefail
cd "$(dirname "$0")/.."

reference=""
if [ "${1:-}" = --against ]; then
  reference=$(realpath "$2")
  shift 2
fi
commit=$(git rev-parse --verify "${1:-HEAD}^{commit}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset SOURCE_DATE_EPOCH
folders=("$work/a/fpsum" "$work/second-build/sources/fpsum-${commit:0:12}")
[ -n "$reference" ] && folders=("${folders[1]}")

build() {
  local folder=$1
  git clone --quiet --no-checkout "$PWD" "$folder"
  git -C "$folder" checkout --quiet --detach "$commit"
  (cd "$folder" && cmake --workflow --preset package) >"$folder.log" 2>&1
}

pids=()
for folder in "${folders[@]}"; do
  mkdir -p "$(dirname "$folder")"
  build "$folder" &
  pids+=($!)
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || {
    tail -n 30 "${folders[$i]}.log" >&2
    echo "reproducibility check: the package build in ${folders[$i]} failed" >&2
    exit 1
  }
done

debs=()
[ -n "$reference" ] && debs+=("$reference")
for folder in "${folders[@]}"; do
  debs+=("$(echo "$folder"/build-program/fpsum_*.deb)")
done
if cmp -s "${debs[0]}" "${debs[1]}"; then
  echo "reproducibility check: $(basename "${debs[0]}") of ${commit:0:12} is the same bytes from both folders" \
    "($(sha256sum <"${debs[0]}" | cut -c1-16)…)"
  exit 0
fi

# What differs: the archive's members, the control fields, the files' list
# and then each file.
echo "reproducibility check: the two packages of ${commit:0:12} differ" >&2
for i in 0 1; do
  root="$work/unpacked$i"
  mkdir -p "$root/control"
  ar tv "${debs[$i]}" >"$root/members"
  dpkg-deb --contents "${debs[$i]}" >"$root/contents"
  dpkg-deb --control "${debs[$i]}" "$root/control"
  dpkg-deb -x "${debs[$i]}" "$root/files"
done
diff "$work/unpacked0/members" "$work/unpacked1/members" >&2 || true
diff "$work/unpacked0/contents" "$work/unpacked1/contents" >&2 || true
diff -r "$work/unpacked0/control" "$work/unpacked1/control" >&2 || true
diff -rq "$work/unpacked0/files" "$work/unpacked1/files" >&2 || true
exit 1
