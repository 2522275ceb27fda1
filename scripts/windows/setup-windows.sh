#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the Windows build needs (MinGW-w64, wine,
# NSIS, icoutils, what building qtbase needs, GoogleTest's source, Xvfb
# and xdotool to drive the program under wine), only those that are
# missing.
set -euo pipefail
exec "$(dirname "$0")/../setup.sh" \
  g++-mingw-w64-x86-64-posix mingw-w64 mingw-w64-tools \
  wine wine64 \
  nsis icoutils zip \
  cmake ninja-build perl python3 dpkg-dev googletest \
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n \
  xvfb xauth xdotool x11-apps
