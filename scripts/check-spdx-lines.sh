#!/bin/sh
# SPDX-License-Identifier: MIT
# Fails when a source file in SOURCE_DIR that git tracks (or would track:
# new files not ignored) lacks the line "SPDX-License-Identifier: MIT" at
# its top, on one of its first two lines (a #! line, a doctype or an XML
# declaration may have to come first).
# Source files are C++, CMake, shell, Python, JavaScript, CSS, HTML, SVG and
# manual pages, and any file that starts with #!. Data that has no comment
# syntax (JSON, the fuzz corpus, NEWS, LICENSE, packaging/copyright) and
# prose (Markdown) are not sources. Outside a git checkout there is no list
# of files: the check is skipped (status 77).
# usage: check-spdx-lines.sh SOURCE_DIR
set -eu
cd "$1"

if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git checkout, the licence line check is skipped"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git ls-files --deleted >"$work/deleted"
git ls-files --cached --others --exclude-standard | grep -vxF -f "$work/deleted" >"$work/files" || true

# One awk over every file: "source NAME" for each source file, "missing
# NAME" for each one without the line. Empty files have no line to read.
tr '\n' '\0' <"$work/files" | xargs -0 awk '
  function finish() {
    if (file == "" || !source) return
    print "source " file
    if (!found) print "missing " file
  }
  FNR == 1 {
    finish()
    file = FILENAME
    found = 0
    source = FILENAME ~ /\.(cpp|hpp|h|cc|c|cmake|sh|bash|py|js|mjs|cjs|css|html|svg|[1-9])$/ ||
             FILENAME ~ /(^|\/)CMakeLists\.txt$/ || /^#!/
  }
  FNR <= 2 && /SPDX-License-Identifier: MIT/ { found = 1 }
  END { finish() }' >"$work/results"

checked=$(grep -c '^source ' "$work/results" || true)
missing=$(grep -c '^missing ' "$work/results" || true)
if [ "$missing" -ne 0 ]; then
  sed -n 's/^missing \(.*\)/no SPDX-License-Identifier: MIT line at the top of \1/p' "$work/results" >&2
  echo "$missing of $checked source files lack the licence line" >&2
  exit 1
fi
echo "all $checked source files carry SPDX-License-Identifier: MIT"
