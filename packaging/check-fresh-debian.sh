#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The packages on a fresh Debian 12: a minimal bookworm system is made in a scratch folder
# (debootstrap, from this machine's Debian mirror, or SHOAL_DEBIAN_MIRROR), the packages are
# installed there with apt, which must fetch their dependencies, the program prints its version
# and draws its main menu in English and in German, `man shoal` opens, and `apt remove` leaves
# none of their files. Needs root and the network; nothing is installed on this machine itself
# (but debootstrap, if missing). Without arguments, the quick .deb of the package preset; or the
# Debian packages, both at once (shoal_*.deb shoal-data_*.deb).
#   packaging/check-fresh-debian.sh [PACKAGE.deb...]
set -euo pipefail
cd "$(dirname "$0")/.."
debs=("$@")
if [ ${#debs[@]} -eq 0 ]; then
  cmake --preset package >/dev/null
  cmake --build --preset package >/dev/null
  (cd build/package && rm -f shoal_*.deb && cpack -G DEB >/dev/null)
  debs=("$(ls build/package/shoal_*.deb)")
fi
source packaging/debian-mirror.sh
mirror=$(debian_mirror) || { echo "check-fresh-debian: no bookworm source in /etc/apt; set SHOAL_DEBIAN_MIRROR" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "check-fresh-debian: run as root (debootstrap, chroot)" >&2; exit 1; }
command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap

root=$(mktemp -d /tmp/shoal-fresh.XXXX)
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
fail() {
  echo "check-fresh-debian: $*" >&2
  exit 1
}

timeout 900 debootstrap --variant=minbase bookworm "$root" "$mirror" >/dev/null
mount -t proc proc "$root/proc"
names=()
for deb in "${debs[@]}"; do
  cp "$deb" "$root/root/"
  names+=("/root/$(basename "$deb")")
done
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root \
  DEBIAN_FRONTEND=noninteractive SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@"; }

in_root apt-get update -qq
in_root apt-get install -y -qq "${names[@]}" >"$root/install.log" 2>&1 ||
  fail "apt install failed: $(tail -5 "$root/install.log")"
echo "check-fresh-debian: $(grep -c '^Setting up' "$root/install.log") packages set up"
in_root shoal --version
in_root sh -c 'cd /tmp && shoal --mute --screenshot 9 en.png && LANG=de_DE.UTF-8 shoal --mute --screenshot 9 de.png' ||
  fail "the installed program did not draw its main menu"
! cmp -s "$root/tmp/en.png" "$root/tmp/de.png" || fail "LANG=de_DE.UTF-8 shows the English main menu"
in_root apt-get install -y -qq man-db >/dev/null 2>&1
in_root sh -c 'MANWIDTH=80 man shoal | head -4'
packages=$(for deb in "${debs[@]}"; do dpkg-deb -f "$deb" Package; done)
for p in $packages; do in_root dpkg -L "$p"; done >"$root/files.txt"
in_root apt-get remove -y -qq $packages >/dev/null 2>&1
# Every file is gone, and so is every folder of the game's own.
left=$(while read -r f; do
  if [ -f "$root$f" ] || { [[ "$f" == */shoal || "$f" == */shoal/* ]] && [ -e "$root$f" ]; }; then
    echo "$f"
  fi
done <"$root/files.txt")
[ -z "$left" ] || fail "apt remove left: $left"
echo "check-fresh-debian: installed, ran, opened its man page and was removed without a trace"
