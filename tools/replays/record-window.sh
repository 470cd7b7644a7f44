#!/usr/bin/env bash
# Records the corpus's window case: the game in a real window on a virtual X display, played by
# xdotool with the mouse (taps, a drag, two clicks), keys (the cursor and Shift+arrow) and a
# minimise, with --record. The recording is then a case like any other, replayed headless.
#
#   tools/replays/record-window.sh PATH/TO/shoal OUT/script.txt
#
# The moves were planned on the same seed and size headless (tools/replays/grow.py); the window
# plays them at a person's pace. Needs xvfb-run, openbox and xdotool (tools/setup-debian.sh
# installs them). Takes about 35 s.
set -euo pipefail
shoal=$(readlink -f "$1")
out=$(readlink -f "$2")

if [[ -z "${RECORD_WINDOW_INSIDE:-}" ]]; then
  exec env RECORD_WINDOW_INSIDE=1 timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

work=$(mktemp -d /tmp/shoal-record-window.XXXXXX)
# A fresh player: no settings, no progress, as every corpus case starts.
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=dummy
export LC_ALL=C
unset SDL_VIDEODRIVER LANG LANGUAGE SHOAL_DATA_DIR SHOAL_ASSETS_DIR
mkdir -p "$XDG_CONFIG_HOME" "$work/progress"
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 0.5

"$shoal" --size 540x960 --mute --seed 21 --data-dir "$work/progress" --record "$work/rec.txt" \
  >"$work/out.txt" 2>&1 &
pid=$!
started=$SECONDS
window=""
for _ in $(seq 50); do
  window=$(xdotool search --name '^Shoal$' 2>/dev/null | tail -1) && [[ -n "$window" ]] && break
  sleep 0.1
done
[[ -n "$window" ]] || { echo "no window"; cat "$work/out.txt"; exit 1; }
xdotool windowmove "$window" 0 0
sleep 0.5

# The window is the game's own size, so a game point (x, y) is the window's pixel (x, 960 - y).
at() { while (( SECONDS - started < $1 )); do sleep 0.1; done; }
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
# Cell (row, col) of the board at 540x960.
cell_x() { echo $(( 90 * $2 + 45 )); }
cell_y() { awk -v r="$1" 'BEGIN { printf "%d", 960 - (168 + 68.28 * (r + 0.5)) }'; }
drag() { # row col row2 col2
  local x1 y1 x2 y2
  x1=$(cell_x "$1" "$2"); y1=$(cell_y "$1"); x2=$(cell_x "$3" "$4"); y2=$(cell_y "$3")
  xdotool mousemove --window "$window" "$x1" "$y1" mousedown 1
  sleep 0.15
  xdotool mousemove --window "$window" $(( (x1 + x2) / 2 )) $(( (y1 + y2) / 2 ))
  sleep 0.1
  xdotool mousemove --window "$window" "$x2" "$y2" mouseup 1
}
key() { xdotool key --window "$window" "$@"; sleep 0.2; }

at 9; click 270 571            # playButton
at 10; click 270 466           # levelsButton
at 11; click 116 322           # levelTiles[0]: level 1
at 14; drag 1 5 1 4            # a drag
at 16; click "$(cell_x 5 2)" "$(cell_y 5)"; sleep 0.4; click "$(cell_x 4 2)" "$(cell_y 4)"
# The board runs out of moves after these two; the new deal is in by 24 s.
at 25; key Left; key Down; key Down; key Down; key shift+Down   # the cursor to (1, 2), then swap
at 28; drag 1 1 0 1
at 30; xdotool windowminimize "$window"; sleep 1.5; xdotool windowactivate "$window" || true
at 33; key Escape              # out of the pause menu the lost focus opened
sleep 1.5
kill "$pid"
wait "$pid" || true
grep -q ' focus lost$' "$work/rec.txt" || { echo "the minimise was not recorded"; exit 1; }
# The header names the scratch folder it was written in; the corpus keeps its own name instead.
sed -e "s|--script $work/rec.txt|--script script.txt|" \
  -e '/^# size /a # Recorded in a real window by tools/replays/record-window.sh: level 1 by mouse taps,\
# a drag, two clicks, the cursor keys and Shift+Down, a minimise and Esc.' "$work/rec.txt" >"$out"
echo "recorded $(grep -vc '^#' "$out") events into $out"
