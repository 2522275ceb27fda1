#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the zone rules the Windows program and the page carry (the text
# database scripts/fetch-zone-rules.sh writes) give every zone the same UTC
# offsets and summer time, 1850-2036, as the zone files the Linux build
# reads through Debian's date-tz library. Builds tests/tools/zone_rules_dump.cpp
# twice with the host compiler: once over date/tz's source reading TZDATA,
# once linked to the system library.
#
#   tests/tools/check_zone_rules.sh DATE_SOURCE TZDATA WORKDIR
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 DATE_SOURCE TZDATA WORKDIR" >&2; exit 2; }
src=$(cd "$1" && pwd)
tzdata=$(cd "$2" && pwd)
work=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
cxx=(g++)
command -v ccache >/dev/null && cxx=(ccache g++)

# date/tz looks for the folder "tzdata" inside INSTALL.
"${cxx[@]}" -std=c++20 -O1 -w -o "$work/dump_text" "$here/zone_rules_dump.cpp" "$src/src/tz.cpp" \
  -I"$src/include" -DUSE_OS_TZDB=0 -DHAS_REMOTE_API=0 -DAUTO_DOWNLOAD=0 -DINSTALL="$(dirname "$tzdata")"
[ "$(basename "$tzdata")" = tzdata ] || { echo "check_zone_rules: $tzdata must be named tzdata" >&2; exit 2; }
"${cxx[@]}" -std=c++20 -O1 -o "$work/dump_system" "$here/zone_rules_dump.cpp" -DUSE_OS_TZDB=1 -ldate-tz

# The page hands date/tz each zone's own lines only (calendar/timezone.cpp).
root=$(cd "$here/../.." && pwd)
"${cxx[@]}" -std=c++20 -O1 -w -o "$work/dump_by_zone" "$here/zone_rules_dump.cpp" "$src/src/tz.cpp" \
  "$root/calendar/zone_rules_text.cpp" -I"$root" -I"$src/include" -DQD_DUMP_BY_ZONE=1 \
  -DUSE_OS_TZDB=0 -DHAS_REMOTE_API=0 -DAUTO_DOWNLOAD=0 -DINSTALL="$work"

"$work/dump_text" >"$work/text.txt"
"$work/dump_system" >"$work/system.txt"
rm -rf "$work/by-zone" && mkdir -p "$work/by-zone"
"$work/dump_by_zone" "$tzdata" "$work/by-zone" >"$work/by_zone.txt"
if ! diff -q "$work/system.txt" "$work/text.txt" >/dev/null; then
  echo "check_zone_rules: the carried rules ($(cat "$tzdata/version")) differ from this machine's zone files:" >&2
  diff "$work/system.txt" "$work/text.txt" | head -20 >&2
  exit 1
fi
if ! diff -q "$work/text.txt" "$work/by_zone.txt" >/dev/null; then
  echo "check_zone_rules: read zone by zone, the carried rules give other answers:" >&2
  diff "$work/text.txt" "$work/by_zone.txt" | head -20 >&2
  exit 1
fi
echo "check_zone_rules: $(grep -c '^[^ ]' "$work/text.txt") zones agree ($(cat "$tzdata/version")), also read zone by zone"
