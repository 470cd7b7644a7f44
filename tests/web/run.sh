#!/usr/bin/env bash
# Runs the browser test against a built page folder (default: build/web/site), after putting
# its npm packages into tests/web/node_modules (git-ignored) when they are missing or stale.
# `tests/web/run.sh SITE budgets.mjs` measures the page's budgets instead. Both read the test
# page built beside the release one (SITE-test, with the hooks ?test reads) and look at the
# release page itself where it matters (its console, its bytes, its start).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
site="$(cd "${1:-$here/../../build/web/site}" && pwd)"
cd "$here"
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
tested="$site-test"
[ -d "$tested" ] || tested="$site"
exec timeout 600 node "${2:-browser_test.mjs}" "$tested" "$site"
