#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fills build/flatpak-sources/ with what the Flatpak manifest builds from besides this tree:
# the Debian source packages of SDL2_mixer, CLI11, nlohmann-json and stb (unpacked, with the
# Debian patches applied), through apt with a source list of its own that names the suites
# this machine's apt already uses (nothing of the machine's apt set-up changes), and the asset
# pack that the `play` preset draws.
#   packaging/flatpak/prepare-sources.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
out=build/flatpak-sources
work=build/flatpak-sources.work
rm -rf "$out" "$work"
mkdir -p "$out" "$work/lists/partial" "$work/cache/archives/partial"

# The same mirrors as the machine's own binary packages, for sources.
{
  grep -h '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed 's/^deb /deb-src /' || true
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" && echo
  done
} >"$work/sources.list.sources"
# One-line entries and deb822 stanzas go to files of their own kind.
grep '^deb-src ' "$work/sources.list.sources" >"$work/one-line.list" || true
grep -v '^deb-src ' "$work/sources.list.sources" >"$work/stanzas.sources" || true
mkdir -p "$work/parts"
cp "$work/stanzas.sources" "$work/parts/debian.sources"
apt_src=(apt-get -o Dir::Etc::SourceList="$PWD/$work/one-line.list"
  -o Dir::Etc::SourceParts="$PWD/$work/parts" -o Dir::State::Lists="$PWD/$work/lists"
  -o Dir::Cache="$PWD/$work/cache" -o APT::Sandbox::User=root)
"${apt_src[@]}" update -qq >"$work/apt.log" 2>&1 || { tail -5 "$work/apt.log" >&2; exit 1; }

fetch() { # Debian source package, folder name
  (cd "$work" && "${apt_src[@]}" source -qq "$1" >>apt.log 2>&1) ||
    { echo "prepare-sources: cannot fetch the source of $1" >&2; tail -5 "$work/apt.log" >&2; exit 1; }
  local dir
  dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1)
  mv "$dir" "$out/$2"
  echo "prepare-sources: $2 from Debian's $(basename "$dir")"
}
fetch libsdl2-mixer SDL2_mixer
fetch cli11 CLI11
fetch nlohmann-json3 nlohmann-json
fetch libstb stb

# The asset pack, drawn by this machine's tools (Debian's cairo, Pillow and lame).
cmake --preset play >/dev/null
cmake --build --preset play --target shoal_assets -j "$jobs" >/dev/null
cp -R build/play/assets "$out/pack"
rm -rf "$work"
echo "prepare-sources: $(find "$out/pack" -type f | wc -l) files of the asset pack; $out is ready"
