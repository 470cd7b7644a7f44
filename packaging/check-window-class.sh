#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game's window must name its desktop entry, or a dock shows a second, generic icon for the
# running game: on a virtual X display, the window's WM_CLASS (both the instance and the class)
# must be the entry's StartupWMClass, which must be the entry's own id.
#   packaging/check-window-class.sh PATH/TO/shoal PATH/TO/ID.desktop
# Needs xvfb-run, xdotool and xprop. Bounded: stopped after 60 s.
set -uo pipefail
shoal=$(readlink -f "$1")
desktop=$(readlink -f "$2")
if [[ -z "${WINDOW_CLASS_INSIDE:-}" ]]; then
  exec env WINDOW_CLASS_INSIDE=1 timeout 60 xvfb-run -a -s "-screen 0 640x480x24" "$0" "$@"
fi
fail() {
  echo "check-window-class: $*" >&2
  exit 1
}
id=$(basename "$desktop" .desktop)
wmclass=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[[ "$wmclass" == "$id" ]] || fail "StartupWMClass '$wmclass' in $desktop is not '$id'"

work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config SHOAL_DATA_DIR=$work/data SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
"$shoal" --mute --size 90x160 >"$work/out.txt" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; rm -rf "$work"' EXIT
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Shoal$' 2>/dev/null | tail -1)
  [[ -n "$window" ]] && break
  sleep 0.1
done
[[ -n "$window" ]] || fail "no window within 10 s: $(cat "$work/out.txt")"
seen=$(xprop -id "$window" WM_CLASS)
[[ "$seen" == "WM_CLASS(STRING) = \"$id\", \"$id\"" ]] || fail "the window's $seen, not \"$id\""
echo "check-window-class: the window's class is $id, as its desktop entry says"
