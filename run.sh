#!/usr/bin/env bash
# The ways in for a newcomer on Debian 12: each command installs what it needs first
# (tools/setup-debian.sh), then builds and runs. `./run.sh --help` says what each one does.
set -euo pipefail
cd "$(dirname "$0")"

jobs=$(nproc 2>/dev/null || echo 2)

usage() {
  cat <<'USAGE'
Usage: ./run.sh COMMAND [options]

  play [game options]  install what building and playing need, build the game alone
                       (build/play) and start it; options go to the game, e.g.
                       ./run.sh play --size 720x1280 --mute (./run.sh play --help lists them)
  test                 install everything, then build and run every test: the unit and
                       program tests, the real window on a virtual display, the .deb and the
                       Debian packages unpacked and run, the page in a headless browser, the
                       tests again under ASan + UBSan, and a bounded run of each fuzz target
  web                  install what the page needs, build it (build/web/site) and serve it on
                       http://127.0.0.1:8080/ (SHOAL_WEB_PORT picks another port; --lan serves
                       the local network too and prints the address for a phone)
  --help               this text

What each command installs: tools/setup-debian.sh --print play|test|web
USAGE
}

build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}

case "${1:-}" in
  play)
    shift
    tools/setup-debian.sh play
    build play
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
      case " $* " in
        *" --screenshot "* | *" --headless "* | *" headless "* | *" sim "* | *" --help "* | *" --version "*) ;;
        *)
          echo "run.sh: no display to open the game window on." >&2
          echo "run.sh: without one, try: ./run.sh play --screenshot 3 shot.png" >&2
          exit 1
          ;;
      esac
    fi
    exec build/play/app/shoal "$@"
    ;;
  test)
    tools/setup-debian.sh test
    build default
    ctest --preset default -j "$jobs"
    # The real window on a virtual display: fit, clicks, fullscreen, settings (about 20 s).
    tools/window-check.sh build/default/app/shoal
    packaging/check-package.sh "$jobs"
    # The Debian packages from a clean export; the unit tests they would run have just run.
    DEB_BUILD_OPTIONS=nocheck packaging/check-debian.sh "$jobs"
    build web
    tests/web/run.sh build/web/site
    build asan
    ctest --preset asan -j "$jobs"
    # A bounded fuzzing run of each target (tools/soak/fuzz.sh runs them for longer).
    build fuzz
    ctest --preset fuzz -j "$jobs"
    ;;
  web)
    tools/setup-debian.sh web
    build web
    exec /usr/bin/python3 tools/serve-web.py --site build/web/site "${@:2}"
    ;;
  -h | --help | help | "")
    usage
    ;;
  *)
    echo "run.sh: no command '$1'" >&2
    usage >&2
    exit 2
    ;;
esac
