#!/usr/bin/env bash
# The checks on the code itself, before anything is built: include layers, clang-format and
# clang-tidy (with the checks in .clang-tidy, on the default preset's compile database).
# usage: tools/check-code.sh [layers|format|tidy]...   (all three when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
sources() {
  find app bench board host platform screens shell tests tools -type f \
    \( -name '*.cpp' -o -name '*.h' \) -print0
}

layers() {
  tools/check-layers.sh
}

format() {
  sources | xargs -0 clang-format --dry-run -Werror
}

tidy() {
  # Configuring is enough: the compile database is all clang-tidy reads.
  [ -f build/default/compile_commands.json ] || cmake --preset default >/dev/null
  python3 -c 'import json, sys; print("\n".join(e["file"] for e in json.load(open(sys.argv[1]))))' \
    build/default/compile_commands.json |
    xargs -P "$jobs" -n 4 clang-tidy -p build/default --quiet --warnings-as-errors='*' 2>&1 |
    { grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Use -system-headers' || true; }
  return "${PIPESTATUS[1]}"
}

[ $# -gt 0 ] || set -- layers format tidy
status=0
for check in "$@"; do
  case "$check" in
    layers | format | tidy) "$check" || { echo "check-code: $check failed" >&2; status=1; } ;;
    *) echo "usage: tools/check-code.sh [layers|format|tidy]..." >&2; exit 2 ;;
  esac
done
exit $status
