#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the builds that cannot link Debian's date/tz library need to read the
# IANA zone rules, all from Debian's own packages:
#   scripts/fetch-zone-rules.sh source DEST
#       Howard Hinnant's date library (Debian source package
#       howardhinnant-date, the version of the installed headers), unpacked
#       at DEST; the build compiles its src/tz.cpp (QUADRELLE_DATE_TZ_SOURCE).
#   scripts/fetch-zone-rules.sh tzdata DEST
#       The IANA time zone database as text, from this machine's tzdata
#       package (its tzdata.zi, the very rules its zone files were made from,
#       spelt out by scripts/zone-rules-from-zi.py), and CLDR's
#       windowsZones.xml (package unicode-cldr-core), gathered in DEST: the
#       tzdata/ folder shipped beside the Windows program and in the page.
#       tests/tools/check_zone_rules.sh checks it against the zone files.
# The source downloads are kept in ~/.cache/quadrelle/zone-rules/ and reused.
# apt-get source needs a deb-src entry: scripts/windows/enable-deb-src.sh
# adds one when the machine has none.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: $0 source|tzdata DEST" >&2
  exit 2
}
[ $# -eq 2 ] || usage
what=$1
dest=$2
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quadrelle/zone-rules
mkdir -p "$cache"

# fetch PACKAGE VERSION...: the first version apt-get source can download
# (the security archive may list a newer one than it serves), unpacked under
# $cache/PACKAGE-VERSION; prints that folder.
fetch() {
  local package=$1 version
  shift
  for version in "$@"; do
    local dir=$cache/$package-$version
    if [ -f "$dir/.done" ]; then
      echo "$dir"
      return 0
    fi
    rm -rf "$dir" "$dir.tmp"
    mkdir -p "$dir.tmp"
    if (cd "$dir.tmp" && apt-get source -qq --download-only "$package=$version" >/dev/null 2>&1); then
      (cd "$dir.tmp" && dpkg-source -q -x ./*.dsc unpacked >/dev/null 2>&1)
      mv "$dir.tmp/unpacked" "$dir"
      rm -rf "$dir.tmp"
      touch "$dir/.done"
      echo "$dir"
      return 0
    fi
    rm -rf "$dir.tmp"
  done
  echo "fetch-zone-rules: apt-get source $package failed (versions tried: $*)" >&2
  return 1
}

# The installed version first, then every version the sources list.
versions() {
  dpkg-query -W -f='${Version}\n' "$2" 2>/dev/null || true
  apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p'
}

case "$what" in
  source)
    "$PWD/scripts/windows/enable-deb-src.sh" >&2
    # shellcheck disable=SC2046
    src=$(fetch howardhinnant-date $(versions howardhinnant-date libhowardhinnant-date-dev | awk '!seen[$0]++'))
    [ -f "$src/src/tz.cpp" ] || {
      echo "fetch-zone-rules: no src/tz.cpp in $src" >&2
      exit 1
    }
    # Copied again only when it is another version: fresh timestamps would
    # rebuild tz.cpp and everything that includes its headers.
    if [ "$(cat "$dest/.from" 2>/dev/null)" != "$src" ]; then
      rm -rf "$dest"
      mkdir -p "$(dirname "$dest")"
      cp -r "$src" "$dest"
      echo "$src" >"$dest/.from"
    fi
    ;;
  tzdata)
    zi=/usr/share/zoneinfo/tzdata.zi
    [ -f "$zi" ] || {
      echo "fetch-zone-rules: $zi missing (apt-get install tzdata)" >&2
      exit 1
    }
    cldr=/usr/share/unicode/cldr/common/supplemental/windowsZones.xml
    [ -f "$cldr" ] || {
      echo "fetch-zone-rules: $cldr missing (apt-get install unicode-cldr-core)" >&2
      exit 1
    }
    rm -rf "$dest"
    python3 "$PWD/scripts/zone-rules-from-zi.py" "$zi" "$dest"
    cp "$cldr" "$dest/windowsZones.xml"
    cat >"$dest/README.txt" <<EOF
The IANA time zone database $(cat "$dest/version") (public domain), from Debian's tzdata package
(/usr/share/zoneinfo/tzdata.zi, spelt out in full in the file "africa"), and windowsZones.xml from the
Unicode CLDR (Unicode License), from Debian's unicode-cldr-core. Gathered by scripts/fetch-zone-rules.sh;
the program reads its zone rules here.
EOF
    ;;
  *) usage ;;
esac
echo "fetch-zone-rules: $what in $dest" >&2
