#!/usr/bin/env bash
# Kills saves of the progress file at random moments, KILLS times (default 1000), and checks
# that the file is always a whole save and that the next start leaves no temporary file.
# usage: tools/soak/kill-during-save.sh [KILLS] [SEED]   (after a build of the default preset)
set -euo pipefail
cd "$(dirname "$0")/../.."
exec build/default/tests/shell/kill_during_save --kills "${1:-1000}" --seed "${2:-1}"
