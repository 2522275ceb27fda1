#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# ./dev.sh web: builds the web edition with Debian's emscripten into
# build-web/ and writes the static site build-web/site/ (the page, the
# module, the manifest with its icons, the service worker). Serve that
# folder as it is: python3 -m http.server -d build-web/site 8000
#   scripts/web/build.sh [TARGET...]   more targets of build-web/ to build
#                                       (the tests build test_calendar ...)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
cd "$ROOT"
BUILD=$ROOT/build-web
SITE=$BUILD/site

"$ROOT/scripts/setup.sh" web
# store/ (beside the module, never in it) needs an SQLite for its target.
"$ROOT/scripts/fetch-sqlite.sh" "$BUILD/deps/sqlite"

# Debian's emscripten finds its own Node.js modules only through NODE_PATH
# (optimised links), and its loader takes Node 20's fetch for a browser's.
export NODE_PATH=/usr/share/nodejs
NODE="$(command -v node);--no-experimental-fetch"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  emcmake cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release \
    -DQUADRELLE_GUI=OFF -DQUADRELLE_TESTS=ON \
    -DQUADRELLE_SQLITE_SOURCE="$BUILD/deps/sqlite" \
    -DQUADRELLE_GTEST_SOURCE=/usr/src/googletest \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$NODE" >/dev/null
fi
JOBS=$(nproc 2>/dev/null || echo 2)
cmake --build "$BUILD" -j"$JOBS" --target qdl_web "$@"

# The site: the page's files, the module, the icons, and a service worker
# whose cache is named after what it caches, so a new build replaces it.
rm -rf "$SITE"
mkdir -p "$SITE/icons"
cp "$ROOT"/web/site/* "$SITE"/
cp "$BUILD"/bin/qdl_web.js "$BUILD"/bin/qdl_web.wasm "$SITE"/
for size in 48 128 256; do
  cp "$ROOT/packaging/icons/${size}x${size}/io.github.quadrelle.Quadrelle.png" "$SITE/icons/icon-$size.png"
done
cp "$ROOT/packaging/icons/io.github.quadrelle.Quadrelle.svg" "$SITE/icons/icon.svg"
version=$(cd "$SITE" && find . -type f ! -name sw.js -print0 | sort -z | xargs -0 cat | sha256sum | cut -c1-12)
sed -i "s/@VERSION@/$version/" "$SITE/sw.js"
echo "web: $SITE ($(du -sk "$SITE" | cut -f1) KB, version $version)"
