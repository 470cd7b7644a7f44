#!/usr/bin/env bash
# Fails when an #include points up the layers or into a backend:
#   app -> screens -> board, shell, host -> platform/core; backends, and the libraries only they
#   use (SDL, emscripten, GLES), only under platform/<backend> and in app/.
# board/ is the pure board: only board/ and the standard library. Tests and benchmarks exercise
# every layer and every backend, so they may include anything.
# usage: tools/check-layers.sh [ROOT]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

find app board host platform screens shell -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' |
  awk '
    function fail() { printf "%s:%s: %s may not include %s\n", file, line, layer, inc; bad = 1 }
    {
      split($0, part, ":"); file = part[1]; line = part[2]
      inc = $0; sub(/^[^#]*#[[:space:]]*include[[:space:]]*/, "", inc); sub(/[[:space:]].*$/, "", inc)
      quoted = substr(inc, 1, 1) == "\""; name = substr(inc, 2, length(inc) - 2)
      split(file, dir, "/"); layer = dir[1]
      if (layer == "platform") layer = "platform/" dir[2]
      sdl = !quoted && name ~ /^SDL/
      web = !quoted && name ~ /^(emscripten|GLES)/
      backend = (quoted && name ~ /^platform\/(sdl|headless|web)\//) || sdl || web
      if (backend && layer != "app" && index(name, layer "/") != 1 &&
          !(layer == "platform/sdl" && sdl) && !(layer == "platform/web" && web))
        fail()
      else if (layer == "board" && quoted && name !~ /^board\// && name ~ /\//) fail()
      else if (layer == "board" && !quoted && name !~ /^[a-z0-9_]+$/) fail()
      else if (layer ~ /^(board|shell|host)$/ && quoted && name ~ /^(screens|app)\//) fail()
      else if (layer == "screens" && quoted && name ~ /^app\//) fail()
      else if (layer == "platform/core" && quoted && name ~ /\// && name !~ /^platform\/core\//) fail()
    }
    END { exit bad }
  ' || {
  echo "check-layers: includes must point down: app -> screens -> board, shell, host -> platform/core;" >&2
  echo "check-layers: board/ includes only board/ and the standard library; backends stay in platform/<backend>/ and app/." >&2
  exit 1
}
