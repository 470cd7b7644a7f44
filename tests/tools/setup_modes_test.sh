#!/usr/bin/env bash
# What each command of run.sh installs: playing needs no browser, web compiler, JDK or test
# tool; the page needs its compiler; test installs everything the other two do; an unknown mode
# is refused before anything is installed. And run.sh explains its commands.
# usage: setup_modes_test.sh ROOT
set -uo pipefail
root=$1
setup=$root/tools/setup-debian.sh
status=0
fail() {
  echo "FAIL $*"
  status=1
}

play=$("$setup" --print play) || fail "--print play exited $?"
web=$("$setup" --print web) || fail "--print web exited $?"
test=$("$setup" --print test) || fail "--print test exited $?"
for p in libsdl2-dev cmake python3-cairo lame; do
  grep -qx "$p" <<<"$play" || fail "play does not install $p"
done
for p in chromium emscripten openjdk-17-jdk-headless libgtest-dev libbenchmark-dev clang lintian xvfb; do
  if grep -qx "$p" <<<"$play"; then fail "play installs $p"; fi
done
grep -qx emscripten <<<"$web" || fail "web does not install emscripten"
if grep -qx chromium <<<"$web"; then fail "web installs chromium"; fi
missing=$(comm -23 <(printf '%s\n%s\n' "$play" "$web" | sort -u) <(sort -u <<<"$test"))
[ -z "$missing" ] || fail "test leaves out what play or web install: $missing"
for p in chromium openjdk-17-jdk-headless dh-cmake lintian x11-utils; do
  grep -qx "$p" <<<"$test" || fail "test does not install $p"
done

out=$("$setup" --print nonsense 2>&1)
[ $? -eq 2 ] || fail "an unknown mode did not exit 2"
grep -q "no mode 'nonsense'" <<<"$out" || fail "an unknown mode said: $out"

for args in "" "--help"; do
  out=$("$root/run.sh" $args 2>&1) || fail "./run.sh $args exited $?"
  for c in play test web; do
    grep -q "^  $c " <<<"$out" || fail "./run.sh $args does not explain '$c'"
  done
done
"$root/run.sh" nonsense >/dev/null 2>&1
[ $? -eq 2 ] || fail "./run.sh nonsense did not exit 2"
[ $status -eq 0 ] && echo "ok   setup modes and run.sh help"
exit $status
