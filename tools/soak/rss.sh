#!/usr/bin/env bash
# Resident memory of a long endless game: 10^6 game-seconds (or SECONDS), memory read at
# 10^3 s and at the end; fails when it grew by more than 1 MB.
# usage: tools/soak/rss.sh [SECONDS] [SEED]   (after a build of the default preset)
set -euo pipefail
cd "$(dirname "$0")/../.."
export SHOAL_ASSETS_DIR=${SHOAL_ASSETS_DIR:-build/default/assets}
line=$(build/default/tests/soak/endless_soak --seconds "${1:-1000000}" --seed "${2:-1}" \
  --rss-at 1000 2>/dev/null)
echo "$line"
growth=$(echo "$line" | sed -n 's/.*(\([+-][0-9]*\) kB)$/\1/p')
[ -n "$growth" ] && [ "${growth#+}" -le 1024 ]
