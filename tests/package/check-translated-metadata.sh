#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The desktop entry and the AppStream file as built carry every language of po/LINGUAS: the
# entry's description and search words, the page's summary, description and captions.
#   tests/package/check-translated-metadata.sh LINGUAS DESKTOP_ENTRY METAINFO
set -euo pipefail
linguas=$1
desktop=$2
metainfo=$3
status=0
for lang in $(grep -v '^#' "$linguas"); do
  for key in GenericName Comment Keywords; do
    grep -q "^$key\[$lang\]=." "$desktop" || { echo "no $key[$lang] in $desktop" >&2; status=1; }
  done
  for tag in summary p li caption keyword; do
    grep -q "<$tag xml:lang=\"$lang\">" "$metainfo" || { echo "no <$tag> in $lang in $metainfo" >&2; status=1; }
  done
done
[ $status -eq 0 ] && echo "desktop entry and AppStream file in: $(grep -v '^#' "$linguas" | tr '\n' ' ')"
exit $status
