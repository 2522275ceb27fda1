#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build, the tests and the package need,
# only those that are missing; given package names, installs those instead
# (scripts/windows/setup-windows.sh names its own); given "web", those of
# the web edition (scripts/web/build.sh, tests/web/run.sh).
# Quiet when everything is already there.
set -euo pipefail

PACKAGES=(
  g++ cmake make pkg-config ccache
  qt6-base-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk fonts-arphic-uming xvfb xauth
  qt6-translations-l10n
  dpkg-dev file lintian desktop-file-utils appstream
  unicode-data node-iconv-lite
  # The Chinese names of countries and cities abroad (tools/places/gen_abroad.js).
  unicode-cldr-core
  python3-erfa
  clang-format
  # An exFAT volume for the test of names that fold alike (needs root).
  exfat-fuse exfatprogs
  # Clock time where a cast happened: Howard Hinnant's date/tz over the
  # system's IANA time-zone database.
  libhowardhinnant-date-dev tzdata
  # The Traditional tables' generators and freshness tests (opencc, never a
  # run-time need) and the window's translations (lupdate, lrelease).
  python3 opencc qt6-l10n-tools qt6-tools-dev
  # The core's Windows build, tested under wine, and its libc++ build.
  # icotool makes the Windows programs' icon at configure time.
  g++-mingw-w64-x86-64-posix wine wine64 googletest icoutils
  clang libc++-dev libc++abi-dev
)

# The web edition's compiler, the browser its tests drive, pngquant and
# optipng for its icons, and terser for its module's glue.
WEB_PACKAGES=(emscripten chromium optipng pngquant node-terser)

# npm may come with a Node.js that is not Debian's (it then ships its own npm,
# and Debian's npm cannot be installed beside it): ask for it only when absent.
command -v npm >/dev/null || PACKAGES+=(npm)

missing=()
[ "${1:-}" = web ] && set -- "${WEB_PACKAGES[@]}"
[ $# -gt 0 ] && PACKAGES=("$@")
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  SUDO="sudo"
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Other builds on the machine may hold the package lock for a while.
$SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
