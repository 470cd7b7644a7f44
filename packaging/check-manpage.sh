#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The man page and the program's own help must name the same options, so neither can drift:
# every long option that `shoal --help` (and the help of its headless and sim runs) prints is
# described in the page, and the page describes no option the program has lost. The page must
# also render without a warning from man.
#   packaging/check-manpage.sh PATH/TO/shoal PATH/TO/shoal.6[.gz]
set -euo pipefail
shoal=$1
page=$2

source_of_page() {
  case "$page" in
    *.gz) gzip -dc "$page" ;;
    *) cat "$page" ;;
  esac
}

# Options as the help prints them; whatever the exit code (an older parser prints the usage of
# a run on stderr and exits 2).
help_options=$(
  {
    timeout 20 "$shoal" --help || true
    timeout 20 "$shoal" --headless --help || true
    timeout 20 "$shoal" sim --help || true
  } 2>&1 | grep -oE -- '--[a-z][a-z0-9]*(-[a-z0-9]+)*' | sort -u
)
# Options as the page spells them in roff: \-\-data\-dir.
page_options=$(source_of_page | grep -oE '\\-\\-[a-z][a-z0-9]*(\\-[a-z0-9]+)*' | tr -d '\\' | sort -u)

if [ -z "$help_options" ]; then
  echo "check-manpage: $shoal --help names no option" >&2
  exit 1
fi

status=0
only_help=$(comm -23 <(echo "$help_options") <(echo "$page_options"))
only_page=$(comm -13 <(echo "$help_options") <(echo "$page_options"))
if [ -n "$only_help" ]; then
  echo "check-manpage: the help names options the man page does not describe:" $only_help >&2
  status=1
fi
if [ -n "$only_page" ]; then
  echo "check-manpage: the man page describes options the help does not name:" $only_page >&2
  status=1
fi

# man -l with warnings on: a roff mistake shows as a line on stderr.
warnings=$(source_of_page | LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l - 2>&1 >/dev/null || true)
if [ -n "$warnings" ]; then
  echo "check-manpage: man warns about the page:" >&2
  echo "$warnings" >&2
  status=1
fi
[ $status -eq 0 ] && echo "check-manpage: $(echo "$help_options" | wc -l) options, page and help agree"
exit $status
