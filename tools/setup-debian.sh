#!/usr/bin/env bash
# Installs the Debian packages that building, playing, testing and benchmarking Shoal need,
# skipping those already present. Uses sudo when not run as root.
set -euo pipefail

packages=(
  # Building
  build-essential cmake pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # The command line and the state dump's JSON
  libcli11-dev nlohmann-json3-dev
  libsdl2-dev libsdl2-mixer-dev
  # The desktop reads pictures a row at a time
  libpng-dev libjpeg62-turbo-dev
  # The picture decoder and font rasteriser of every backend (headers only)
  libstb-dev
  # The checks on the code in CI, and the Clang build
  clang clang-format clang-tidy
  # The asset pack is drawn and encoded at build time
  python3 python3-cairo python3-pil lame fonts-dejavu-core fonts-dejavu-extra
  # The host bridge and its test against a real JVM
  openjdk-17-jdk-headless
  # Playing: OpenGL through Mesa when there is a GPU; Xvfb for the benchmarks
  libgl1-mesa-dri xvfb xauth
  # The window checks and the screenshots of docs/: a window manager to grant fullscreen, and
  # keys and resizes sent to the window
  openbox xdotool
  # The whole-program benchmark: /usr/bin/time, pgrep, X test events
  time procps libxtst6
  # The .deb (cpack's shlibdeps) and the checks of its man page, AppStream file and desktop entry
  dpkg-dev file gzip man-db groff-base appstream desktop-file-utils
  # The translations: the template and catalogue checks, and merging them into the desktop
  # entry and the AppStream file (xgettext, msgfmt)
  gettext
  # The fuzz preset: clang with libFuzzer and the sanitizers
  clang libclang-rt-14-dev
  # The browser build and its test: the WebAssembly compiler, its JavaScript optimiser and a
  # headless browser driven from Node.js
  emscripten node-acorn chromium
)
# A Node.js from elsewhere brings its own npm, which Debian's npm package would conflict with.
if ! command -v node >/dev/null; then packages+=(nodejs); fi
if ! command -v npm >/dev/null; then packages+=(npm); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup: these packages are missing and there is no sudo: ${missing[*]}" >&2
    echo "setup: install them as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
# Another install may be running (a second build on the same machine): wait for its lock.
apt_wait=(-o DPkg::Lock::Timeout=900)
$sudo apt-get "${apt_wait[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${apt_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
