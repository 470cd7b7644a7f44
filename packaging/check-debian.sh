#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian source package, as a Debian builder would meet it: the tree is exported clean into
# a scratch folder (no build outputs, no git), `dpkg-buildpackage -us -uc -b` builds shoal and
# shoal-data there (running the unit tests), lintian must report no error and no warning, and
# the two packages, unpacked together into a temporary root, must pass what
# packaging/check-unpacked.sh checks. Nothing is installed on this machine.
#   packaging/check-debian.sh [JOBS]
# DEB_BUILD_OPTIONS=nocheck leaves the unit tests out of the build (CI has run them already);
# SHOAL_DEBIAN_OUT=DIR keeps the built packages there (for packaging/check-fresh-debian.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "check-debian: $*" >&2
  exit 1
}

# What is tracked (and new files not yet committed), without build/ or anything ignored.
src=$tmp/shoal-$upstream
mkdir -p "$src"
if git rev-parse --git-dir >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | xargs -0 -I{} sh -c '[ -e "{}" ] && echo "{}"' |
    tar -c -T - | tar -x -C "$src"
else
  tar -c --exclude=./build --exclude='./obj-*' --exclude=./debian/.debhelper . | tar -x -C "$src"
fi

# The source package too, from an upstream tarball of the same tree: lintian reads
# debian/control, debian/copyright and debian/watch there.
(cd "$tmp" && tar --exclude="shoal-$upstream/debian" -cJf "shoal_$upstream.orig.tar.xz" "shoal-$upstream" &&
  dpkg-source -b "shoal-$upstream" >"$tmp/source.log" 2>&1) ||
  fail "dpkg-source failed: $(tail -10 "$tmp/source.log")"

started=$SECONDS
# Bounded: a whole build with its tests takes about 8 minutes of one core's time.
(cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" \
  timeout 3600 dpkg-buildpackage -us -uc -b >"$tmp/build.log" 2>&1) ||
  fail "dpkg-buildpackage failed: $(tail -30 "$tmp/build.log")"
changes=$(ls "$tmp"/shoal_*.changes)
echo "check-debian: dpkg-buildpackage built $(cd "$tmp" && ls ./*.deb | tr '\n' ' ')in $((SECONDS - started)) s"

# Informational tags are shown, not fatal; errors and warnings fail the check.
timeout 900 lintian --fail-on error,warning --display-info --tag-display-limit 0 "$changes" "$tmp/shoal_$version.dsc" >"$tmp/lintian.txt" 2>&1 ||
  fail "lintian: $(cat "$tmp/lintian.txt")"
grep -v "^running with root privileges" "$tmp/lintian.txt" | sed 's/^/check-debian: lintian: /' || true

game=$(ls "$tmp"/shoal_"$version"_*.deb)
data=$tmp/shoal-data_${version}_all.deb
depends=$(dpkg-deb -f "$game" Depends)
case "$depends" in
  *"shoal-data (= $version)"*) ;;
  *) fail "shoal does not depend on shoal-data (= $version): $depends" ;;
esac
# The distribution's C++ runtime, not a copy linked in.
case "$depends" in
  *libstdc++6*) ;;
  *) fail "shoal does not depend on libstdc++6: $depends" ;;
esac
[ "$(dpkg-deb -f "$data" Architecture)" = all ] || fail "shoal-data is not Architecture: all"
case "$(dpkg-deb -f "$data" Depends)" in
  *fonts-dejavu-extra*) ;;
  *) fail "shoal-data does not depend on fonts-dejavu-extra" ;;
esac

root=$tmp/root
dpkg-deb -x "$game" "$root"
dpkg-deb -x "$data" "$root"
if dpkg-deb -c "$game" | grep -q ' \./usr/share/games/'; then fail "shoal carries the asset pack"; fi
if dpkg-deb -c "$data" | grep -q ' \./usr/games/'; then fail "shoal-data carries the program"; fi

# The pack's font is the one fonts-dejavu-extra installs; it is put where that package would
# put it, as installing the dependency would.
font=$root/usr/share/games/shoal/assets/impact.ttf
[ -L "$font" ] || fail "impact.ttf is not a link"
target=$(realpath -m --relative-base="$root" "$font")
target=/${target#/}
dpkg-query -L fonts-dejavu-extra | grep -qx "$target" ||
  fail "impact.ttf points to $target, which fonts-dejavu-extra does not install"
mkdir -p "$root$(dirname "$target")"
cp "$target" "$root$target"
[ ! -e "$root/usr/share/games/shoal/assets/impact.LICENSE.txt" ] || fail "the copy's licence is still there"

packaging/check-unpacked.sh "$root" "$upstream" "$src" "$tmp"
if [ -n "${SHOAL_DEBIAN_OUT:-}" ]; then
  mkdir -p "$SHOAL_DEBIAN_OUT"
  cp "$game" "$data" "$SHOAL_DEBIAN_OUT/"
fi
echo "check-debian: $(basename "$game") and $(basename "$data") build, pass lintian and run unpacked"
