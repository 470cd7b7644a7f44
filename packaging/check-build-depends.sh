#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Does the source package build with only what debian/control names? A minimal bookworm is
# made in a scratch folder (debootstrap, from this machine's Debian mirror or
# SHOAL_DEBIAN_MIRROR), build-essential and the Build-Depends are installed there and nothing
# else, and `dpkg-buildpackage -us -uc -b` builds shoal and shoal-data from a clean export of
# the tree, running the unit tests unless DEB_BUILD_OPTIONS says nocheck. Needs root and the
# network, and takes a while: a maintainer's check, not part of ./run.sh test.
#   packaging/check-build-depends.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
source packaging/debian-mirror.sh
mirror=$(debian_mirror) || { echo "check-build-depends: no bookworm source in /etc/apt; set SHOAL_DEBIAN_MIRROR" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "check-build-depends: run as root (debootstrap, chroot)" >&2; exit 1; }
command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap

root=$(mktemp -d /tmp/shoal-builddeps.XXXX)
# apt fetches as its own user, which must be able to reach the lists inside.
chmod 755 "$root"
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
fail() {
  echo "check-build-depends: $*" >&2
  exit 1
}

timeout 900 debootstrap --variant=minbase bookworm "$root" "$mirror" >/dev/null
mount -t proc proc "$root/proc"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} parallel=$jobs" "$@"; }

# The tracked files only, as a builder's export holds them.
mkdir -p "$root/src/shoal"
git ls-files -z | tar -c --null -T - | tar -x -C "$root/src/shoal"

in_root apt-get update -qq
# build-essential and dpkg-dev are what Debian's builders bring; everything else must come
# from the Build-Depends, which apt reads from debian/control itself.
in_root apt-get install -y -qq --no-install-recommends build-essential dpkg-dev >"$root/base.log" 2>&1 ||
  fail "installing build-essential failed: $(tail -5 "$root/base.log")"
in_root sh -c 'cd /src/shoal && apt-get build-dep -y -qq --no-install-recommends ./' >"$root/deps.log" 2>&1 ||
  fail "installing the Build-Depends failed: $(tail -5 "$root/deps.log")"
echo "check-build-depends: $(grep -c '^Setting up' "$root/deps.log") packages of Build-Depends set up"
started=$SECONDS
in_root sh -c 'cd /src/shoal && dpkg-buildpackage -us -uc -b' >"$root/build.log" 2>&1 ||
  fail "dpkg-buildpackage failed: $(tail -30 "$root/build.log")"
ls "$root"/src/shoal_*.deb "$root"/src/shoal-data_*.deb >/dev/null 2>&1 || fail "no packages were built"
echo "check-build-depends: built $(cd "$root/src" && ls ./*.deb | tr '\n' ' ')in $((SECONDS - started)) s with only the Build-Depends"
