#!/usr/bin/env bash
# The two ways in: `./run.sh play` builds and starts the game, `./run.sh test` builds and runs
# every test (optimised build, the page build in a headless browser, then the sanitizer build).
# Both install what is missing first. `./run.sh web` builds the page and serves it locally.
set -euo pipefail
cd "$(dirname "$0")"

jobs=$(nproc 2>/dev/null || echo 2)

build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}

case "${1:-}" in
  play)
    shift
    tools/setup-debian.sh
    build default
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
    exec build/default/app/shoal "$@"
    ;;
  test)
    tools/setup-debian.sh
    build default
    ctest --preset default -j "$jobs"
    # The real window on a virtual display: fit, clicks, fullscreen, settings (about 20 s).
    tools/window-check.sh build/default/app/shoal
    packaging/check-package.sh "$jobs"
    build web
    tests/web/run.sh build/web/site
    build asan
    ctest --preset asan -j "$jobs"
    # A bounded fuzzing run of each target (tools/soak/fuzz.sh runs them for longer).
    build fuzz
    ctest --preset fuzz -j "$jobs"
    ;;
  web)
    tools/setup-debian.sh
    build web
    port="${SHOAL_WEB_PORT:-8080}"
    echo "Shoal in a browser: open http://127.0.0.1:$port/ (Ctrl-C stops the server)"
    exec python3 -m http.server --bind 127.0.0.1 --directory build/web/site "$port"
    ;;
  *)
    echo "usage: ./run.sh play [game options] | ./run.sh test | ./run.sh web" >&2
    exit 2
    ;;
esac
