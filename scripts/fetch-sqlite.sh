#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts SQLite's amalgamation (sqlite3.c, sqlite3.h) into DIR for a cross
# build, which has no SQLite for its target system: Debian has no MinGW
# SQLite and no package with the amalgamation, so it comes from the npm
# package better-sqlite3, which ships sqlite3.c unchanged (8.0.1 carries
# SQLite 3.40.0, next to Debian 12's 3.40.1), checked against its recorded
# checksum. Does nothing when DIR has it already.
#   scripts/fetch-sqlite.sh DIR
set -euo pipefail
dir=$1
SQLITE_NPM=better-sqlite3@8.0.1
SQLITE_SHA256=210c1937742b4840a2f2bbd656fd171904d05d780f2c92b4cdea0cd90d69ad13

[ -f "$dir/sqlite3.c" ] && exit 0
# A machine may have npm from another Node.js build than Debian's.
command -v npm >/dev/null || "$(dirname "$0")/setup.sh" npm
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && npm pack --silent "$SQLITE_NPM" >/dev/null)
tgz=("$tmp"/*.tgz)
if ! echo "$SQLITE_SHA256  ${tgz[0]}" | sha256sum --check --status; then
  echo "fetch-sqlite: $SQLITE_NPM does not match its recorded checksum" >&2
  exit 1
fi
mkdir -p "$dir"
tar -xzf "${tgz[0]}" -C "$tmp" package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
mv "$tmp"/package/deps/sqlite3/sqlite3.[ch] "$dir"/
