#!/usr/bin/env bash
# Long fuzzing runs: each libFuzzer target (or those named) for RUNS inputs (default 10^7),
# starting from its seed corpus; prints libFuzzer's final figures for each.
# usage: tools/soak/fuzz.sh [RUNS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-10000000}
shift || true
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in tests/fuzz/*.cmake; do
    targets+=("$(sed -n 's/^shoal_fuzz_target(\([A-Za-z0-9_]*\) .*/\1/p' "$f")")
  done
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
for t in "${targets[@]}"; do
  corpus=build/fuzz/tests/fuzz/corpus-$t
  log=build/fuzz/tests/fuzz/$t.log
  mkdir -p "$corpus"
  cp -r "tests/fuzz/corpus/$t/." "$corpus/"
  echo "== $t: $runs inputs"
  start=$(date +%s)
  set +e
  "build/fuzz/tests/fuzz/$t" -runs="$runs" -print_final_stats=1 "$corpus" >"$log" 2>&1
  rc=$?
  set -e
  grep -E '^(stat::|Done|==[0-9]+==|SUMMARY)' "$log" || true
  echo "== $t: $(($(date +%s) - start)) s, exit $rc (full log: $log)"
  [ "$rc" -eq 0 ] || failed=1
done
exit "$failed"
