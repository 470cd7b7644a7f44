#!/usr/bin/env bash
# Installs the Debian 12 packages that one use of Shoal needs, skipping those already present.
#
#   tools/setup-debian.sh [play|web|test]   install what that command of run.sh needs
#   tools/setup-debian.sh --print [MODE]    list that mode's packages, one a line; install nothing
#
# play builds and plays the game, web builds the page and serves it, test (the default) is
# everything: both of those and what the tests, the checks, the benchmarks and the packages
# need. apt's output goes to a log file (SHOAL_SETUP_LOG, else ~/.cache/shoal/setup-debian.log)
# and one progress line is shown. Not root, it uses sudo, and asks first when on a terminal.
set -euo pipefail

# --- What each mode needs. A new package goes on a line of the mode that needs it; test takes
# --- play's and web's too.
# Drawing the asset pack at build time, which the game and the page both need.
packages_assets=(
  build-essential cmake pkg-config
  # The picture decoder and font rasteriser of every backend (headers only), the state's JSON
  libstb-dev nlohmann-json3-dev
  python3 python3-cairo python3-pil lame fonts-dejavu-core fonts-dejavu-extra
)
packages_play=(
  "${packages_assets[@]}"
  # The command line
  libcli11-dev
  libsdl2-dev libsdl2-mixer-dev
  # The desktop reads pictures a row at a time
  libpng-dev libjpeg62-turbo-dev
  # OpenGL through Mesa when there is a GPU
  libgl1-mesa-dri
)
packages_web=(
  "${packages_assets[@]}"
  # The WebAssembly compiler and its JavaScript optimiser
  emscripten node-acorn
  pngquant brotli fonttools  # the page's smaller pictures and font, and its compressed files
)
packages_test=(
  git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # The checks on the code in CI, and the Clang build
  clang clang-format clang-tidy
  # The host bridge and its test against a real JVM
  openjdk-17-jdk-headless
  # Xvfb for the window checks and the benchmarks
  xvfb xauth
  # The window checks and the screenshots of docs/: a window manager to grant fullscreen, keys
  # and resizes sent to the window, and the window's class read back
  openbox xdotool x11-utils
  # The whole-program benchmark: /usr/bin/time, pgrep, X test events
  time procps libxtst6
  # The .deb (cpack's shlibdeps) and the checks of its man page, AppStream file and desktop entry
  dpkg-dev file gzip man-db groff-base appstream desktop-file-utils
  # The Debian source package: its build and lintian
  debhelper dh-cmake fakeroot lintian
  # The translations: the template and catalogue checks, and merging them into the desktop
  # entry and the AppStream file (xgettext, msgfmt)
  gettext
  # The fuzz preset: clang with libFuzzer and the sanitizers
  clang libclang-rt-14-dev
  # The browser test: a headless browser driven from Node.js
  chromium
)
# A Node.js from elsewhere brings its own npm, which Debian's npm package would conflict with.
if ! command -v node >/dev/null; then packages_test+=(nodejs); fi
if ! command -v npm >/dev/null; then packages_test+=(npm); fi

usage() {
  sed -n '2,10s/^# \{0,1\}//p' "$0"
}

print=0
mode=test
case "${1:-}" in
  --print) print=1; mode=${2:-test} ;;
  -h | --help) usage; exit 0 ;;
  "") ;;
  *) mode=$1 ;;
esac
case "$mode" in
  play) packages=("${packages_play[@]}") ;;
  web) packages=("${packages_web[@]}") ;;
  test) packages=("${packages_play[@]}" "${packages_web[@]}" "${packages_test[@]}") ;;
  *)
    echo "setup: no mode '$mode' (play, web or test)" >&2
    exit 2
    ;;
esac
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)

if [ $print -eq 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup: these packages are missing and there is no sudo: ${missing[*]}" >&2
    echo "setup: install them as root: apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  if [ -t 0 ] && [ -t 1 ]; then
    echo "setup: '$mode' needs ${#missing[@]} Debian packages that are not installed:"
    echo "  ${missing[*]}" | fold -s -w 96
    read -r -p "setup: install them (and what they need) with sudo apt-get? [Y/n] " answer
    case "$answer" in
      "" | [Yy]*) ;;
      *)
        echo "setup: nothing installed; to do it yourself:" >&2
        echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
        exit 1
        ;;
    esac
  fi
  sudo=(sudo)
fi

log=${SHOAL_SETUP_LOG:-${XDG_CACHE_HOME:-$HOME/.cache}/shoal/setup-debian.log}
mkdir -p "$(dirname "$log")"
: >"$log"
# Another install may be running (a second build on the same machine): wait for its lock.
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900)

# Runs apt-get with its output in the log, showing the step it is at on one line (a terminal),
# or nothing but the outcome (a log of CI).
run_apt() { # what, apt-get arguments
  local what=$1
  shift
  echo "== apt-get $*" >>"$log"
  "${apt[@]}" "$@" >>"$log" 2>&1 &
  local pid=$! status=0
  if [ -t 1 ]; then
    # One line, never wider than the terminal: a wrapped line would not be redrawn in place.
    local cols line unpacked set_up last
    cols=$(tput cols 2>/dev/null || echo 80)
    while kill -0 "$pid" 2>/dev/null; do
      unpacked=$(grep -c '^Unpacking ' "$log" || true)
      set_up=$(grep -c '^Setting up ' "$log" || true)
      # dpkg's own progress ends in carriage returns, which would move the cursor.
      last=$(grep -E '^(Get:|Unpacking |Setting up )' "$log" | tail -n 1 | tr -d '\r' || true)
      line=$(printf 'setup: %s: %s unpacked, %s set up of %s; %s' "$what" "$unpacked" "$set_up" \
        "$total" "$last" | cut -c1-$((cols - 1)))
      printf '\r%-*s' $((cols - 1)) "$line"
      sleep 0.5
    done
  fi
  wait "$pid" || status=$?
  if [ -t 1 ]; then printf '\r%*s\r' "$(($(tput cols 2>/dev/null || echo 80) - 1))" ''; fi
  if [ $status -ne 0 ]; then
    echo "setup: apt-get $1 failed; the end of $log:" >&2
    tail -n 15 "$log" >&2
    exit 1
  fi
}

total="?"
echo "setup: installing ${#missing[@]} packages for '$mode' (apt's output in $log)"
run_apt "reading the package lists" update
total=$("${apt[@]}" -s install --no-install-recommends "${missing[@]}" 2>>"$log" | grep -c '^Inst ' || true)
run_apt "installing" install -y --no-install-recommends "${missing[@]}"
echo "setup: installed ${missing[*]} and what they need ($total packages in all)"
