#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the quick .deb from the `package` preset and checks it without installing anything on
# this machine: its dependencies, the modes of its members, and unpacked into a temporary root,
# what packaging/check-unpacked.sh checks. `cmake --install` and the uninstall target must
# leave no file behind.
#   packaging/check-package.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
build=build/package
# The harder case for the package's modes: a builder whose files are group-writable.
umask 0002

cmake --preset package >/dev/null
cmake --build --preset package -j "$jobs" >/dev/null
rm -f "$build"/shoal_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/shoal_*.deb)
echo "check-package: built $deb"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
dpkg-deb -x "$deb" "$root"

fail() {
  echo "check-package: $*" >&2
  exit 1
}

depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
  *libsdl2-2.0-0*) ;;
  *) fail "the package does not depend on SDL2 (Depends: $depends)" ;;
esac
# Pictures and text are decoded and rasterised by the game's own code, and the C++ runtime is
# linked into the program.
case "$depends" in
  *libsdl2-image* | *libsdl2-ttf* | *libstdc++* | *libgcc-s*) fail "the package depends on more than it loads (Depends: $depends)" ;;
esac

[ -f "$root/usr/share/games/shoal/assets/impact.LICENSE.txt" ] || fail "the font's licence is not beside it"
# Folders and files alike, whatever the umask of the build.
if dpkg-deb -c "$deb" | grep -v '^[d-]rw[x-]r-[x-]r-[x-] ' | grep -v '^lrwxrwxrwx ' >"$tmp/modes"; then
  fail "members of unusual mode: $(cat "$tmp/modes")"
fi
if ar tv "$deb" | grep -v '^rw-r--r-- ' >"$tmp/modes"; then
  fail "parts of the archive of unusual mode: $(cat "$tmp/modes")"
fi
packaging/check-unpacked.sh "$root" "$(dpkg-deb -f "$deb" Version)" "$src"

# cmake --install and the uninstall target, into a prefix of our own.
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
[ -x "$prefix/games/shoal" ] || fail "cmake --install wrote no games/shoal"
cmake --build "$build" --target uninstall >/dev/null
left=$(find "$prefix" -type f -o -type l)
[ -z "$left" ] || fail "the uninstall target left: $left"
[ ! -e "$prefix/share/games/shoal" ] || fail "the uninstall target left share/games/shoal"

echo "check-package: $(basename "$deb"), $(dpkg-deb -c "$deb" | wc -l) entries; unpacked, it starts, draws and validates"
