#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The mirror the bookworm checks fetch from, found in either form of apt's sources, with the
# options and third-party sources that real machines have.
#   debian_mirror_test.sh PACKAGING_DIR
set -euo pipefail
source "$1/debian-mirror.sh"
apt=$(mktemp -d)
trap 'rm -rf "$apt"' EXIT
failures=0

# case NAME EXPECTED (empty: no mirror) FILE=TEXT...
case_() {
  local name=$1 expected=$2 got status
  shift 2
  rm -rf "$apt" && mkdir -p "$apt/sources.list.d"
  local entry
  for entry in "$@"; do printf '%b' "${entry#*=}" >"$apt/${entry%%=*}"; done
  status=0
  got=$(debian_mirror "$apt") || status=$?
  if [ -n "$expected" ] && { [ "$status" -ne 0 ] || [ "$got" != "$expected" ]; }; then
    echo "FAIL $name: expected $expected, got '$got' (status $status)"
    failures=$((failures + 1))
  elif [ -z "$expected" ] && { [ "$status" -eq 0 ] || [ -n "$got" ]; }; then
    echo "FAIL $name: expected no mirror, got '$got' (status $status)"
    failures=$((failures + 1))
  fi
}

deb822='Types: deb\nURIs: http://deb.example/debian\nSuites: bookworm bookworm-updates\nComponents: main\n'
case_ "deb822 only" http://deb.example/debian sources.list.d/debian.sources="$deb822"
case_ "one-line sources.list only" http://one.example/debian \
  sources.list='# a comment\ndeb-src http://src.example/debian bookworm main\ndeb http://one.example/debian bookworm main\n'
case_ "one-line with options" http://opt.example/debian \
  sources.list='deb [arch=amd64 signed-by=/usr/share/keyrings/k.gpg] http://opt.example/debian bookworm main\n'
case_ "the first of two bookworm stanzas" http://deb.example/debian \
  sources.list.d/debian.sources="$deb822\nTypes: deb\nURIs: http://two.example/debian\nSuites: bookworm\n"
case_ "a third party sorts first" http://deb.example/debian \
  sources.list.d/brave.sources='Types: deb\nURIs: http://other.example/apt\nSuites: stable\nComponents: main\n' \
  sources.list.d/debian.sources="$deb822"
case_ "a stanza without bookworm, then one with" http://deb.example/debian \
  sources.list.d/debian.sources="Types: deb\nURIs: http://sec.example/debian-security\nSuites: trixie-security\n\n$deb822"
case_ "a file without a final blank line ends its stanza" http://deb.example/debian \
  sources.list.d/a.sources='URIs: http://a.example/\n' sources.list.d/b.sources='Suites: bookworm\n' \
  sources.list.d/debian.sources="$deb822"
case_ "nothing for bookworm" "" sources.list='deb http://old.example/debian bullseye main\n'
case_ "no sources at all" ""
SHOAL_DEBIAN_MIRROR=http://given.example/debian case_ "the variable wins" http://given.example/debian \
  sources.list.d/debian.sources="$deb822"

[ "$failures" -eq 0 ] || exit 1
echo "debian_mirror: every case passes"
