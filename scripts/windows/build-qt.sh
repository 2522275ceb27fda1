#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Qt 6 (qtbase only) for 64-bit Windows with MinGW-w64, once, into a
# cache folder outside the repository; later runs reuse it while its stamp
# file is there. No Windows Qt is packaged in Debian, but Debian's own qtbase
# source configures for MinGW with the toolchain file, and its host tools
# (moc, rcc, uic) are the same version, so they serve the cross build.
#
#   scripts/windows/build-qt.sh            build if missing, print the prefix
#   QUADRELLE_QT_MINGW=/some/dir ...       another install folder
#
# The prefix is the only line on stdout (callers take it with $(...));
# what the build says, its progress included, goes to stderr.
# Takes about 40 minutes of two cores and 1 GB of disk; run it under nice
# when others share the machine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

QT_VERSION=6.4.2
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quadrelle
prefix=${QUADRELLE_QT_MINGW:-$cache/qt6-mingw-$QT_VERSION}
stamp=$prefix/.quadrelle-built
if [ -f "$stamp" ]; then
  echo "$prefix"
  exit 0
fi

"$here/setup-windows.sh" >&2

work=$cache/qt6-mingw-$QT_VERSION-work
mkdir -p "$work"

# The source comes from Debian's own package; apt-get source needs a
# deb-src line for the archive this machine already uses.
src=$(find "$work" -maxdepth 1 -type d -name "qt6-base-$QT_VERSION*" | head -n1)
if [ -z "$src" ]; then
  "$here/enable-deb-src.sh" >&2
  (cd "$work" && apt-get source -qq "qt6-base=$(dpkg-query -W -f='${Version}' qt6-base-dev)") >&2
  src=$(find "$work" -maxdepth 1 -type d -name "qt6-base-$QT_VERSION*" | head -n1)
fi
[ -n "$src" ] || { echo "build-qt: no qt6-base source in $work" >&2; exit 1; }

# Debian's source lacks the Wintab headers (their licence forbids changes),
# which only the Windows platform plugin's support of old pen-tablet
# drivers uses; pens still work through Windows' own pointer messages.
plugin=$src/src/plugins/platforms/windows
if [ ! -d "$src/src/3rdparty/wintab" ]; then
  sed -i 's/^#if QT_CONFIG(tabletevent)$/#if 0 \/\/ no Wintab headers/' "$plugin/qwindowscontext.cpp"
  sed -i 's/^#  include "qwindowstabletsupport.h"$/\/\/ no Wintab headers/' "$plugin/qwindowspointerhandler.cpp"
  sed -i 's/^qt_internal_extend_target(QWindowsIntegrationPlugin CONDITION QT_FEATURE_tabletevent$/qt_internal_extend_target(QWindowsIntegrationPlugin CONDITION OFF/' \
    "$plugin/CMakeLists.txt"
fi

# The Direct2D platform plugin, which nothing here uses, shares those
# sources; it is left out.
sed -i 's/^if(QT_FEATURE_direct2d1_1 AND QT_FEATURE_directwrite)$/if(FALSE) # no Direct2D plugin/' \
  "$src/src/plugins/platforms/CMakeLists.txt"

# Without OpenGL Qt 6.4 still turns on its dynamic OpenGL for Windows, and
# one function of the platform plugin then needs OpenGL's classes.
sed -i 's/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' "$plugin/qwindowswindow.cpp"

# Only what the program and its tests use: Core, Gui, Widgets,
# PrintSupport, Test, the Windows platform and style plugins and the
# offscreen platform. Third-party libraries come from Qt's own copies,
# since the MinGW sysroot has none of them.
build=$work/build
echo "build-qt: building Qt $QT_VERSION for Windows into $prefix (about 40 minutes on two cores)" >&2
cmake -S "$src" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DBUILD_SHARED_LIBS=ON \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DQT_GENERATE_SBOM=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_opengl=OFF \
  -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF \
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
  -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_md4c=OFF \
  -DINPUT_openssl=no >&2
# Ninja's "[step/steps]" lines show how far the build is.
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" >&2
cmake --install "$build" >/dev/null

touch "$stamp"
# The object files are not needed once installed; the source stays for
# the next build.
rm -rf "$build"
echo "$prefix"
