#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the .deb from the `package` preset and checks it without installing anything on this
# machine: unpacked into a temporary root, the program there must print its version and draw a
# screenshot from its own assets, carry no path of this build tree, and ship valid metadata and
# a man page that matches its help. `cmake --install` and the uninstall target must leave no file
# behind. Every step that runs the program is bounded by a timeout.
#   packaging/check-package.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
build=build/package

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

shoal=$root/usr/bin/shoal
version=$(cd "$tmp" && timeout 20 "$shoal" --version)
[ "$version" = "shoal $(dpkg-deb -f "$deb" Version)" ] || fail "--version printed '$version'"

# The unpacked program finds the assets beside it: run from elsewhere, any missing picture would
# be named on stderr.
(cd "$tmp" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  timeout 120 "$shoal" --screenshot 3 "$tmp/shot.png" 2>"$tmp/shot.err") ||
  fail "the screenshot failed: $(cat "$tmp/shot.err")"
[ -s "$tmp/shot.png" ] || fail "the screenshot wrote no picture"
if grep -qi "missing\|not found\|placeholder" "$tmp/shot.err"; then
  fail "the unpacked program did not find its assets: $(cat "$tmp/shot.err")"
fi

# The translated pictures came along: a German locale shows another main menu, --lang en the
# English one.
shot_in() {
  (cd "$tmp" && env -u LC_ALL -u LC_MESSAGES LANG="$1" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 120 "$shoal" --data-dir "$tmp/data-$2" --screenshot 9 "$tmp/menu-$2.png" $3 2>/dev/null) ||
    fail "the screenshot under LANG=$1 failed"
}
shot_in C.UTF-8 c ""
shot_in de_DE.UTF-8 de ""
shot_in de_DE.UTF-8 de-en "--lang en"
! cmp -s "$tmp/menu-c.png" "$tmp/menu-de.png" || fail "LANG=de_DE.UTF-8 shows the English main menu"
cmp -s "$tmp/menu-c.png" "$tmp/menu-de-en.png" || fail "--lang en does not show the English main menu"

# Nothing of the machine that built it: neither this source tree's nor its build tree's path.
if grep -rlF "$src" "$root" >"$tmp/paths"; then
  fail "files carry the build tree's path $src: $(tr '\n' ' ' <"$tmp/paths")"
fi

id=net.shoalgame.Shoal
packaging/check-metadata.sh "$root/usr/share/metainfo/$id.metainfo.xml" \
  "$root/usr/share/applications/$id.desktop" docs
packaging/check-manpage.sh "$shoal" "$root/usr/share/man/man6/shoal.6.gz"
[ -f "$root/usr/share/doc/shoal/copyright" ] || fail "no usr/share/doc/shoal/copyright"
[ -f "$root/usr/share/shoal/assets/impact.LICENSE.txt" ] || fail "the font's licence is not beside it"

# cmake --install and the uninstall target, into a prefix of our own.
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
[ -x "$prefix/bin/shoal" ] || fail "cmake --install wrote no bin/shoal"
cmake --build "$build" --target uninstall >/dev/null
left=$(find "$prefix" -type f -o -type l)
[ -z "$left" ] || fail "the uninstall target left: $left"
[ ! -e "$prefix/share/shoal" ] || fail "the uninstall target left share/shoal"

echo "check-package: $version, $(dpkg-deb -c "$deb" | wc -l) entries; unpacked, it starts, draws and validates"
