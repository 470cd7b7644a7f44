#!/usr/bin/env bash
# tools/check-layers.sh on a small tree of its own: a clean tree passes, and each include that
# points up the layers or into a backend fails it, named by file and line.
# usage: check_layers_test.sh CHECK_LAYERS
set -uo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

clean_tree() {
  rm -rf "${tree:?}"/*
  mkdir -p "$tree"/{app,board,host,screens/game,shell,platform/core,platform/sdl,platform/headless}
  printf '#include <vector>\n#include "board/lines.h"\n' > "$tree/board/deal.h"
  printf '#include "platform/core/node.h"\n' > "$tree/shell/app.h"
  printf '#include "board/deal.h"\n#include "shell/app.h"\n#include "host/host.h"\n' > "$tree/screens/game/game_scene.h"
  printf '#include "platform/sdl/text.h"\n#include "screens/game/game_scene.h"\n' > "$tree/app/main.cpp"
  printf '#include <SDL.h>\n#include "platform/core/node.h"\n' > "$tree/platform/sdl/text.h"
  printf '#include "platform/core/stage.h"\n' > "$tree/platform/headless/headless.h"
  mkdir -p "$tree/platform/web"
  printf '#include <emscripten.h>\n#include <GLES3/gl3.h>\n' > "$tree/platform/web/page.h"
  printf '#include <memory>\n' > "$tree/platform/core/node.h"
}

failures=0
expect() { # expect pass|fail FILE LINE
  clean_tree
  [ -z "$2" ] || printf '%s\n' "$3" >> "$tree/$2"
  out=$("$check" "$tree" 2>&1)
  rc=$?
  if [ "$1" = pass ] && [ $rc -ne 0 ]; then
    echo "FAIL: $2 with '$3' should pass; said: $out"; failures=$((failures + 1))
  elif [ "$1" = fail ] && { [ $rc -eq 0 ] || ! grep -qF "may not include ${3##*include }" <<<"$out" ||
    ! grep -q "^$2:[0-9]*: " <<<"$out"; }; then
    echo "FAIL: $2 with '$3' should fail naming it; rc $rc, said: $out"; failures=$((failures + 1))
  fi
}

expect pass "" ""
expect pass board/deal.h '#include <cstdint>'
expect pass screens/game/game_scene.h '#include "platform/core/node.h"'
expect pass platform/headless/headless.h '#include "platform/headless/clock.h"'
expect fail board/deal.h '#include "platform/core/node.h"'
expect fail board/deal.h '#include "shell/app.h"'
expect fail board/deal.h '#include <SDL.h>'
expect fail board/deal.h '#include <unistd.h>'
expect fail shell/app.h '#include "screens/game/game_scene.h"'
expect fail host/host.h '#include "app/run/sim.h"'
expect fail screens/game/game_scene.h '#include "app/run/sim.h"'
expect fail screens/game/game_scene.h '#include "platform/sdl/text.h"'
expect fail screens/game/game_scene.h '#include <SDL.h>'
expect fail shell/app.h '#  include "platform/headless/headless.h"'
expect fail platform/core/node.h '#include "shell/app.h"'
expect fail platform/core/node.h '#include "platform/web/page.h"'
expect fail platform/headless/headless.h '#include "platform/sdl/text.h"'
expect fail platform/headless/headless.h '#include <SDL.h>'
expect fail platform/sdl/text.h '#include <emscripten.h>'
expect fail screens/game/game_scene.h '#include <GLES3/gl3.h>'
expect pass app/main.cpp '#include <emscripten/html5.h>'

[ $failures -eq 0 ] && echo "check-layers: every case as expected"
exit $((failures > 0))
