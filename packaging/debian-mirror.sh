# SPDX-License-Identifier: MIT
# Sourced by the checks that debootstrap a minimal bookworm. debian_mirror [APT_DIR] prints the
# mirror to fetch it from: SHOAL_DEBIAN_MIRROR, else the first source of this machine's apt
# (APT_DIR, default /etc/apt) that serves bookworm, in the deb822 form (*.sources, what container
# images carry) or the one-line form (sources.list and *.list, what the installer writes).
# Fails, printing nothing, when there is none.
debian_mirror() {
  local apt=${1:-/etc/apt} found=""
  if [ -n "${SHOAL_DEBIAN_MIRROR:-}" ]; then
    echo "$SHOAL_DEBIAN_MIRROR"
    return 0
  fi
  local -a files=()
  local f
  for f in "$apt"/sources.list.d/*.sources; do [ -f "$f" ] && files+=("$f"); done
  if [ ${#files[@]} -gt 0 ]; then
    # A stanza ends at a blank line or its file's end; it serves bookworm when its Suites: name it.
    found=$(awk 'function done() { if (uri != "" && bookworm) { print uri; found = 1; exit } uri = ""; bookworm = 0 }
      FNR == 1 { done() }
      /^[ \t]*$/ { done(); next }
      tolower($1) == "uris:" { uri = $2 }
      tolower($1) == "suites:" { for (i = 2; i <= NF; i++) if ($i == "bookworm") bookworm = 1 }
      END { if (!found) done() }' "${files[@]}")
  fi
  if [ -z "$found" ]; then
    files=()
    for f in "$apt"/sources.list "$apt"/sources.list.d/*.list; do [ -f "$f" ] && files+=("$f"); done
    if [ ${#files[@]} -gt 0 ]; then
      # deb [options] URI SUITE COMPONENT...
      found=$(awk '$1 == "deb" { i = 2
          if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
          if ($(i + 1) == "bookworm") { print $i; exit } }' "${files[@]}")
    fi
  fi
  [ -n "$found" ] || return 1
  echo "$found"
}
