#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the Windows build needs, only those that
# are missing: MinGW-w64, wine, NSIS, icoutils; what building qtbase needs
# and Qt's host tools (moc, rcc, lrelease); GoogleTest's source; the fonts
# the window's tests draw with; Xvfb, xdotool, xclip and ImageMagick to
# drive and photograph the program under wine, where Chinese is typed
# through the clipboard.
set -euo pipefail
exec "$(dirname "$0")/../setup.sh" \
  g++-mingw-w64-x86-64-posix mingw-w64 mingw-w64-tools \
  wine wine64 fonts-wine \
  nsis icoutils zip \
  cmake ninja-build perl python3 dpkg-dev googletest \
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-l10n-tools qt6-tools-dev \
  fonts-arphic-uming fonts-noto-cjk fonts-dejavu-core \
  xvfb xauth xdotool xclip x11-apps imagemagick
