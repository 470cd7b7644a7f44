#!/bin/sh
# Replays every case of the corpus (tests/replays/) with a built shoal and its asset pack and
# prints, for each case that differs, the first field that changed with both values.
#
#   tools/replays/compare.sh [--shoal PATH] [--assets DIR] [--jobs N] [CASE ...]
#   tools/replays/compare.sh --update [CASE ...]
#
# The defaults are build/default's shoal and pack. --update stores what this build gives back
# as the corpus: only in a commit of its own that says why play changed, never to make a
# comparison pass. tools/replays/replay.py --help lists every option.
exec python3 "$(dirname "$0")/replay.py" "$@"
