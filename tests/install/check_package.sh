#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian package of the build in BUILD_DIR with cpack (with no
# maintainer in the environment, so with the default one), checks what
# dpkg-deb says of it (name, version, maintainer, fields, dependencies, files
# and their modes), unpacks it into a scratch root with dpkg -x and runs the
# unpacked fpsum through the worked absorption experiment, away from the
# build. The package is left in SCRATCH/out for the lintian check.
# PROGRAMS, MANUAL_PAGES and CATALOGS are lists separated by blanks: program
# names, manual pages as paths in man/ (fpsum.1, ro/fpsum-explain.1) whose
# filled-in text is in BUILD_DIR/man, and the languages of the message
# catalogs (none when gettext was missing). WEB_PAGE is ON when the build
# made the web page, which the package then holds.
# usage: check_package.sh SOURCE_DIR BUILD_DIR SCRATCH VERSION PROGRAMS MANUAL_PAGES CATALOGS WEB_PAGE
set -eu
source_dir=$1 build_dir=$2 scratch=$3 version=$4 programs=$5 manual_pages=$6 catalogs=$7 web_page=$8

fail() {
  echo "package check: $*" >&2
  exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch"
env -u DEBFULLNAME -u DEBEMAIL -u NAME -u EMAIL \
  cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb="$scratch/out/fpsum_${version}_$(dpkg --print-architecture).deb"
test -f "$deb" || fail "no $deb; cpack made: $(ls "$scratch/out")"

# The control fields. Depends comes from the libraries the programs link.
dpkg-deb --info "$deb" >"$scratch/info"
field() { dpkg-deb --field "$deb" "$1"; }
test "$(field Package)" = fpsum || fail "Package: $(field Package)"
test "$(field Version)" = "$version" || fail "Version: $(field Version)"
test "$(field Maintainer)" = "fpsum developers <fpsum@packages.invalid>" || fail "Maintainer: $(field Maintainer)"
for library in libc6 libstdc++6; do
  field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -Fqx "$library" ||
    fail "Depends lacks $library: $(field Depends)"
done
grep -q "^ Description: teaching program: absorption in floating-point addition$" "$scratch/info" &&
  grep -q "^  The companion program fpsum-explain " "$scratch/info" ||
  fail "unexpected description:
$(cat "$scratch/info")"

# The changelog is NEWS, whose latest entry is this version, and the README's
# package commands name this version's package.
news_version=$(dpkg-parsechangelog -l "$source_dir/NEWS" -S Version) || fail "NEWS is not a Debian changelog"
test "$news_version" = "$version" || fail "NEWS begins with version $news_version, not $version"
grep -Fq "fpsum_${version}_" "$source_dir/README.md" || fail "README.md does not name fpsum_${version}_<arch>.deb"

# A page's place: man/LL/NAME.S goes to LL/manS.
installed_page() {
  case $1 in
  */*) echo "${1%%/*}/man${1##*.}/${1#*/}.gz" ;;
  *) echo "man${1##*.}/$1.gz" ;;
  esac
}

# The files, each with its mode and owner; every folder rwxr-xr-x root/root,
# and nothing else in the package.
expected="$scratch/expected" listed="$scratch/listed"
{
  for program in $programs; do
    echo "-rwxr-xr-x root/root ./usr/bin/$program"
  done
  for page in $manual_pages; do
    echo "-rw-r--r-- root/root ./usr/share/man/$(installed_page "$page")"
  done
  for language in $catalogs; do
    echo "-rw-r--r-- root/root ./usr/share/locale/$language/LC_MESSAGES/fpsum-explain.mo"
  done
  if [ "$web_page" = ON ]; then
    echo "-rw-r--r-- root/root ./usr/share/fpsum/fpsum.html"
  fi
  echo "-rw-r--r-- root/root ./usr/share/doc/fpsum/README.md.gz"
  echo "-rw-r--r-- root/root ./usr/share/doc/fpsum/changelog.gz"
  echo "-rw-r--r-- root/root ./usr/share/doc/fpsum/copyright"
  echo "-rw-r--r-- root/root ./usr/share/lintian/overrides/fpsum"
} | sort >"$expected"
dpkg-deb --contents "$deb" >"$scratch/contents"
grep -v '^d' "$scratch/contents" | awk '{ print $1, $2, $6 }' | sort >"$listed"
diff "$expected" "$listed" >&2 || fail "the package's files differ from the expected ones (< expected, > packaged)"
grep '^d' "$scratch/contents" | grep -v '^drwxr-xr-x root/root ' >&2 && fail "a folder with another mode or owner"

# Unpacked, the programs are stripped (the .comment section too) and the
# pages are the filled-in ones gzipped.
root="$scratch/root"
dpkg -x "$deb" "$root"
for program in $programs; do
  readelf --section-headers "$root/usr/bin/$program" | grep -Eq '\.symtab|\.debug_| \.comment ' &&
    fail "$program is not stripped"
done
for page in $manual_pages; do
  gzip -d -c "$root/usr/share/man/$(installed_page "$page")" | cmp -s - "$build_dir/man/$page" ||
    fail "$page.gz is not $build_dir/man/$page gzipped"
done
gzip -d -c "$root/usr/share/doc/fpsum/changelog.gz" | cmp -s - "$source_dir/NEWS" ||
  fail "changelog.gz is not NEWS gzipped"
if [ "$web_page" = ON ]; then
  cmp -s "$root/usr/share/fpsum/fpsum.html" "$build_dir/web-page/fpsum.html" ||
    fail "/usr/share/fpsum/fpsum.html is not the page the build made"
fi
# The unpacked companion finds its catalogs in the package's own tree.
for language in $catalogs; do
  env -i "$root/usr/bin/fpsum-explain" --lang "$language" --help >"$scratch/help.$language"
  env -i "$root/usr/bin/fpsum-explain" --lang en --help | cmp -s - "$scratch/help.$language" &&
    fail "the unpacked fpsum-explain --lang $language speaks English"
done

# The worked experiment: binary32, x = 1e8 and a = 4, half the spacing of the
# numbers around x, so (x + a) - x is 0 while x - x + a is 4. In a session of
# its own the program has no controlling terminal: the repeat prompt reads no
# key and ends the loop, and the final wait ends at once.
run="$scratch/run"
mkdir -p "$run"
status=0
(cd "$run" && printf 'abc\ns\n1e8\n4\n' | setsid -w "$root/usr/bin/fpsum" >console.txt 2>stderr.txt) || status=$?
test "$status" -eq 0 || fail "the unpacked fpsum ended with status $status: $(cat "$run/stderr.txt")"
grep -q 'Output File: "Sum-abc.rez"' "$run/console.txt" || fail "no closing line on the console"
printf '%s\r\n' 'sum   = x +a -x' 'sum_1 = x -x +a;' '' ' * Precizie simpla (24 biti):' \
  '   -------------------------' ' x =  1.0000000E+08' ' a =   4.000000    ' '' \
  ' sum =   0.000000    ' ' sum_1 =   4.000000    ' ' (x+a:   1.0000000E+08 )' >"$scratch/expected.rez"
cmp "$scratch/expected.rez" "$run/Sum-abc.rez" >&2 || fail "Sum-abc.rez differs from the worked experiment"
echo "package check: $(basename "$deb") passed"
