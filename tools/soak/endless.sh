#!/usr/bin/env bash
# Endless games played by the greedy bot, one per seed, each SECONDS of game time (default two
# hours); fails when any of them stalls (neither a move nor a new deal for longer than a
# no-moves reshuffle takes). usage: tools/soak/endless.sh [SEEDS] [SECONDS]
# (after a build of the default preset)
set -euo pipefail
cd "$(dirname "$0")/../.."
seeds=${1:-15}
seconds=${2:-7200}
export SHOAL_ASSETS_DIR=${SHOAL_ASSETS_DIR:-build/default/assets}
failed=0
for seed in $(seq 1 "$seeds"); do
  build/default/tests/soak/endless_soak --seed "$seed" --seconds "$seconds" 2>/dev/null || failed=1
done
exit "$failed"
