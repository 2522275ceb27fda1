#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# apt-get source needs a deb-src entry. When the machine has none, adds one
# in a file of its own for the same Debian archive its binary packages come
# from, and refreshes the lists. Leaves existing entries alone.
set -euo pipefail

if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  exit 0
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
target=/etc/apt/sources.list.d/quadrelle-deb-src.sources
[ -f /etc/apt/sources.list.d/debian.sources ] || target=/etc/apt/sources.list.d/quadrelle-deb-src.list
# Said before anything changes: the machine's package sources are the
# user's, and removing the file undoes this.
echo "enable-deb-src: Qt's source comes from Debian's source packages, and this machine lists none;"
echo "enable-deb-src: adding $target (deb-src for the archive already in use), then apt-get update"
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  # deb822: the same stanzas, as source entries.
  sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$target" >/dev/null
elif [ -f /etc/apt/sources.list ]; then
  sed -nE 's/^deb[[:space:]]/deb-src /p' /etc/apt/sources.list | $SUDO tee "$target" >/dev/null
else
  echo "enable-deb-src: no Debian archive entry found to mirror" >&2
  exit 1
fi
echo "enable-deb-src: added $target"
echo "enable-deb-src: refreshing the package lists (apt-get update)"
$SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
