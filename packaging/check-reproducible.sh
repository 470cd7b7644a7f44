#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two clean builds of the `package` preset from the same commit must give the same .deb. The
# commit is exported twice (without git), into folders of different names and depths and built
# under different umasks, so that a path of the build machine or the builder's umask that
# slipped into a file shows as a difference; both builds take their time stamp from the latest
# release in debian/changelog, as any build without SOURCE_DATE_EPOCH does.
#   packaging/check-reproducible.sh [COMMIT] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
commit=${1:-HEAD}
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
unset SOURCE_DATE_EPOCH

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

build_once() {
  local dir=$1
  umask "$2"
  mkdir -p "$dir"
  git archive "$commit" | tar -x -C "$dir"
  (
    cd "$dir"
    cmake --preset package >/dev/null
    cmake --build --preset package -j "$jobs" >/dev/null
    cd build/package && cpack -G DEB >/dev/null
  )
  ls "$dir"/build/package/shoal_*.deb
}

a=$(build_once "$tmp/a/shoal" 0022)
b=$(build_once "$tmp/second-build/of/shoal-$(git rev-parse --short "$commit")" 0002)

for x in a b; do
  deb=${!x}
  dpkg-deb -x "$deb" "$tmp/$x.root"
  dpkg-deb -e "$deb" "$tmp/$x.control"
done

status=0
if ! diff -r "$tmp/a.root" "$tmp/b.root"; then
  echo "check-reproducible: the installed files differ" >&2
  status=1
fi
if ! diff -r "$tmp/a.control" "$tmp/b.control"; then
  echo "check-reproducible: the control files differ" >&2
  status=1
fi
# Same files, same owners, modes and times.
if ! diff <(dpkg-deb -c "$a") <(dpkg-deb -c "$b"); then
  echo "check-reproducible: the file lists (modes, owners, times) differ" >&2
  status=1
fi
sum_a=$(sha256sum <"$a" | cut -d' ' -f1)
sum_b=$(sha256sum <"$b" | cut -d' ' -f1)
echo "check-reproducible: $(git rev-parse --short "$commit"), umask 0022 and 0002, dated from debian/changelog"
echo "  $sum_a  $(basename "$a") (first build)"
echo "  $sum_b  $(basename "$b") (second build)"
if [ "$sum_a" = "$sum_b" ]; then
  echo "check-reproducible: the two packages are byte-identical"
elif [ $status -eq 0 ]; then
  echo "check-reproducible: same contents, but the .deb archives differ byte for byte" >&2
  status=1
fi
exit $status
