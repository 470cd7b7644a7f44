#!/usr/bin/env bash
# The game in a real window on a virtual X display: resized to 800x1000 and made fullscreen at
# 1920x1080 it keeps its shape (the splash's round mark stays round), a click through the fit
# still lands in the cell drawn under it, and the screenshots for docs/ are taken on the way.
#
#   tools/window-check.sh PATH/TO/shoal [SHOT_DIR]
#
# Needs xvfb-run, openbox, xdotool and python3 with PIL (tools/setup-debian.sh installs them).
# Prints one line per check and exits 1 if any failed. Bounded: the whole run takes about 30 s
# and is stopped after 120 s. WINDOW_CHECK_KEEP=1 keeps the work folder (shots, the recording,
# the settings) for a look.
set -uo pipefail
shoal=$(readlink -f "$1")
shots=${2:-}
here=$(cd "$(dirname "$0")" && pwd)

if [[ -z "${WINDOW_CHECK_INSIDE:-}" ]]; then
  exec env WINDOW_CHECK_INSIDE=1 timeout 120 xvfb-run -a -s "-screen 0 1920x1080x24" \
    "$0" "$@"
fi

# An ASan build is checked as any other: the leak libdbus keeps inside SDL is not the game's.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/lsan-suppressions.txt:print_suppressions=0}
work=$(mktemp -d /tmp/shoal-window-check.XXXXXX)
export XDG_CONFIG_HOME=$work/config SHOAL_DATA_DIR=$work/data SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
mkdir -p "$XDG_CONFIG_HOME" "$SHOAL_DATA_DIR"
# Fullscreen is the window manager's to grant: without one the window keeps its place.
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null; [[ -n "${WINDOW_CHECK_KEEP:-}" ]] || rm -rf "$work"' EXIT
sleep 0.5

started=$SECONDS
"$shoal" --size 540x960 --mute --seed 3 --record "$work/rec.txt" >"$work/out.txt" 2>&1 &
pid=$!
find_window() { # the game's window id into $window, or empty after 5 s
  window=""
  for _ in $(seq 50); do
    window=$(xdotool search --name '^Shoal$' 2>/dev/null | tail -1)
    [[ -n "$window" ]] && return
    sleep 0.1
  done
}
find_window
if [[ -z "$window" ]]; then
  echo "FAIL no window"; kill "$pid" 2>/dev/null; exit 1
fi

geometry() { # x y w h of the window's inside
  xdotool getwindowgeometry --shell "$window" | awk -F= '
    /^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}'
}
grab() { # name: the window's inside as NAME.png in the work folder
  read -r x y w h < <(geometry)
  /usr/bin/python3 - "$work/$1.png" "$x" "$y" "$w" "$h" <<'EOF'
import os, sys
from PIL import ImageGrab
path, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:])
ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).crop((x, y, x + w, y + h)).save(path)
EOF
}
grab_screen() { # name: the whole display, for a fullscreen window
  /usr/bin/python3 -c "import os, sys; from PIL import ImageGrab
ImageGrab.grab(xdisplay=os.environ['DISPLAY']).save(sys.argv[1])" "$work/$1.png"
}
wait_size() { # w h: until the window has that size (5 s at most), then a frame's time
  for _ in $(seq 50); do
    read -r _ _ w h < <(geometry)
    [[ "$w $h" == "$1 $2" ]] && break
    sleep 0.1
  done
  sleep 0.4
}
# Kept at the display's top-left corner, so a tall window is seen whole.
resize() { xdotool windowsize "$window" "$1" "$2" windowmove "$window" 0 0; wait_size "$1" "$2"; }
fullscreen() { xdotool key --window "$window" F11; wait_size "$@"; }

status=0
check() { # name, then the python check's arguments
  if /usr/bin/python3 "$here/window_check.py" "$@"; then :; else status=1; fi
}

xdotool windowmove "$window" 0 0
sleep 1.5
grab splash-540x960
check round "$work/splash-540x960.png" 540 960
resize 800 1000
grab splash-800x1000
check round "$work/splash-800x1000.png" 540 960
fullscreen 1920 1080
grab_screen splash-full
check round "$work/splash-full.png" 540 960
fullscreen 800 1000
resize 540 960

# To level 1 by keys once the splash has gone (it lasts 7 s of game time): the ring to Play,
# Play, the ring to Levels, Levels, and the first tile.
while (( SECONDS - started < 9 )); do sleep 0.2; done
for _ in 1 2 3 4 5; do xdotool key --window "$window" Return; sleep 0.4; done
sleep 2
grab game-540x960
# The music switch by key: kept in the settings at once.
xdotool key --window "$window" m
sleep 0.5
resize 800 1000
grab game-800x1000
read -r _ _ w h < <(geometry)
check click "$window" "$w" "$h" 540 960 2 1 "$work/rec.txt"
# Minimised and back: the recording hears the focus go and come (the game pauses meanwhile).
xdotool windowminimize "$window"
sleep 0.8
xdotool windowactivate "$window" 2>/dev/null
sleep 0.8
if grep -q ' focus lost$' "$work/rec.txt" && grep -q ' focus gained$' "$work/rec.txt"; then
  echo "ok   minimising and coming back are recorded as focus lost and gained"
else
  echo "FAIL no focus lost/gained in the recording"; status=1
fi
xdotool key --window "$window" Escape # out of the pause menu
sleep 0.3
fullscreen 1920 1080
grab_screen game-full
check click "$window" 1920 1080 540 960 5 4 "$work/rec.txt" screen
fullscreen 800 1000
# The window is gone before the key's release can be sent to it: xdotool's complaint is noise,
# but it stops there with Ctrl and Q still held on the display, and their repeats would quit the
# next game as soon as it has the focus. Let go of them.
xdotool key --window "$window" ctrl+q 2>/dev/null
xdotool keyup ctrl q 2>/dev/null
for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  echo "FAIL Ctrl+Q did not quit"; kill "$pid"; status=1
else
  wait "$pid"; rc=$?
  [[ $rc -eq 0 ]] && echo "ok   Ctrl+Q quits cleanly" || { echo "FAIL exit code $rc"; status=1; }
fi
settings=$XDG_CONFIG_HOME/shoal/settings.ini
if grep -q '^fullscreen = off' "$settings" && grep -q '^music = off' "$settings" &&
  grep -q '^window = 800x1000' "$settings"; then
  echo "ok   settings kept: $(grep -v '^#' "$settings" | tr '\n' ' ')"
else
  echo "FAIL settings: $(cat "$settings" 2>&1)"; status=1
fi

# A second start without --size opens the window at the kept size.
"$shoal" --mute >>"$work/out.txt" 2>&1 &
pid=$!
find_window
if [[ -n "$window" ]]; then
  wait_size 800 1000
  read -r _ _ w h < <(geometry)
  [[ "$w $h" == "800 1000" ]] && echo "ok   the next start opens at the kept 800x1000" ||
    { echo "FAIL the next start opened at ${w}x$h"; status=1; }
  xdotool key --window "$window" ctrl+q 2>/dev/null
fi
for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill "$pid" 2>/dev/null
grep -q '^music = off' "$settings" || { echo "FAIL the second run lost the music switch"; status=1; }

if [[ -n "$shots" ]]; then
  mkdir -p "$shots"
  cp "$work/game-540x960.png" "$shots/screenshot-540x960.png"
  cp "$work/game-800x1000.png" "$shots/screenshot-800x1000.png"
  cp "$work/game-full.png" "$shots/screenshot-1920x1080.png"
  echo "screenshots in $shots"
fi
exit $status
