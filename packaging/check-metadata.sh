#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a software centre and a desktop menu read about the game: the AppStream file and the
# desktop entry must validate, name the one application id, and show only screenshots that
# the source tree has.
#   packaging/check-metadata.sh METAINFO DESKTOP_ENTRY [DOCS_DIR]
set -euo pipefail
metainfo=$1
desktop=$2
docs=${3:-}
status=0
fail() {
  echo "check-metadata: $*" >&2
  status=1
}

# AppStream before 1.0 (Debian 12 has 0.16) does not know <developer id=...>, which replaces
# <developer_name>: such a validator checks the file without that one element.
validated=$metainfo
if appstreamcli --version | grep -q 'version: 0\.'; then
  validated=$(mktemp --suffix=.metainfo.xml)
  trap 'rm -f "$validated"' EXIT
  sed '/<developer[ >]/,/<\/developer>/d' "$metainfo" >"$validated"
fi
appstreamcli validate --no-net --strict "$validated" || fail "appstreamcli rejects $metainfo"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"

id=$(basename "$metainfo" .metainfo.xml)
tag() { sed -n "s|.*<$1[^>]*>\([^<]*\)</$1>.*|\1|p" "$metainfo" | head -n 1; }
[ "$(tag id)" = "$id" ] || fail "the component id '$(tag id)' is not the file's name '$id'"
[ "$(tag launchable)" = "$id.desktop" ] || fail "the launchable '$(tag launchable)' is not $id.desktop"
[ "$(basename "$desktop")" = "$id.desktop" ] || fail "the desktop entry is not named $id.desktop"
[ "$(tag icon)" = "$id" ] || fail "the AppStream icon '$(tag icon)' is not $id"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ "$icon" = "$id" ] || fail "the desktop entry's icon '$icon' is not $id"

if [ -n "$docs" ]; then
  # Screenshots are published from the source tree's docs/ folder.
  while read -r url; do
    [ -n "$url" ] || continue
    file=${url##*/docs/}
    [ "$file" != "$url" ] || fail "screenshot $url is not one of docs/"
    [ -f "$docs/$file" ] || fail "screenshot $url: $docs/$file does not exist"
  done < <(sed -n 's|.*<image[^>]*>\([^<]*\)</image>.*|\1|p' "$metainfo")
fi
[ $status -eq 0 ] && echo "check-metadata: $id: AppStream file and desktop entry agree and validate"
exit $status
