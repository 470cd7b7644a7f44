#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The checks of a package unpacked into a folder, shared by the quick .deb and the Debian
# packages: the program there prints its version, draws from its own assets in English and in
# German, carries no path of the tree it was built in, ships valid metadata and a man page that
# matches its help, and opens a window whose class names its desktop entry. Every step that
# runs the program is bounded by a timeout.
#   packaging/check-unpacked.sh ROOT VERSION BUILD_TREE...
set -euo pipefail
cd "$(dirname "$0")/.."
root=$1
version=$2
shift 2
id=net.shoalgame.Shoal
shoal=$root/usr/games/shoal
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "check-unpacked: $*" >&2
  exit 1
}

[ -x "$shoal" ] || fail "no usr/games/shoal in $root"
printed=$(cd "$tmp" && timeout 20 "$shoal" --version)
[ "$printed" = "shoal $version" ] || fail "--version printed '$printed', not 'shoal $version'"

# The unpacked program finds the assets from its own folder: run from elsewhere, any missing
# picture or font would be named on stderr.
(cd "$tmp" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  timeout 120 "$shoal" --screenshot 3 "$tmp/shot.png" 2>"$tmp/shot.err") ||
  fail "the screenshot failed: $(cat "$tmp/shot.err")"
[ -s "$tmp/shot.png" ] || fail "the screenshot wrote no picture"
if grep -qi "missing\|not found\|placeholder\|unreadable\|damaged" "$tmp/shot.err"; then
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

# Nothing of the machine that built it: neither the source tree's nor the build tree's path.
for tree in "$@"; do
  if grep -rlF "$tree" "$root" >"$tmp/paths"; then
    fail "files carry the build's path $tree: $(tr '\n' ' ' <"$tmp/paths")"
  fi
done

packaging/check-metadata.sh "$root/usr/share/metainfo/$id.metainfo.xml" \
  "$root/usr/share/applications/$id.desktop" docs
packaging/check-manpage.sh "$shoal" "$root/usr/share/man/man6/shoal.6.gz"
# The entry starts the installed program, whose window names the entry.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$id.desktop")
[ "$exec_line" = /usr/games/shoal ] || fail "the desktop entry runs '$exec_line'"
packaging/check-window-class.sh "$shoal" "$root/usr/share/applications/$id.desktop"
[ -f "$root/usr/share/doc/shoal/copyright" ] || fail "no usr/share/doc/shoal/copyright"
[ -f "$root/usr/share/doc/shoal/changelog.gz" ] || fail "no usr/share/doc/shoal/changelog.gz"
echo "check-unpacked: $printed unpacked: it starts, draws, validates and names its entry"
