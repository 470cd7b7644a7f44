#!/usr/bin/env bash
# Kills the game while it wins level after level, KILLS times (default 1000), and checks
# that the file is always a whole save and that the next start leaves no temporary file.
# usage: tools/soak/kill-during-save.sh [KILLS] [SEED]   (after a build of the default preset)
set -euo pipefail
cd "$(dirname "$0")/../.."
export SHOAL_ASSETS_DIR=${SHOAL_ASSETS_DIR:-build/default/assets}
exec build/default/tests/soak/kill_during_save --kills "${1:-1000}" --seed "${2:-1}"
