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
# The page's case store: SQLite's official WebAssembly build, pinned (the
# package's "latest" tag names a release of 2023) and checked.
SQLITE_WASM_NPM=@sqlite.org/sqlite-wasm@3.55.0-build1
SQLITE_WASM_SHA256=cb8a26df81c9f9673922d58c09af23454ca6c38a4f0910db09ce38d5f3c1cacb
SQLITE_WASM=$BUILD/deps/sqlite-wasm
if [ ! -f "$SQLITE_WASM/package/dist/sqlite3.wasm" ]; then
  command -v npm >/dev/null || "$ROOT/scripts/setup.sh" npm
  rm -rf "$SQLITE_WASM" && mkdir -p "$SQLITE_WASM"
  (cd "$SQLITE_WASM" && npm pack --silent "$SQLITE_WASM_NPM" >/dev/null)
  tgz=("$SQLITE_WASM"/*.tgz)
  if ! echo "$SQLITE_WASM_SHA256  ${tgz[0]}" | sha256sum --check --status; then
    echo "web: $SQLITE_WASM_NPM does not match its recorded checksum" >&2
    exit 1
  fi
  tar -xzf "${tgz[0]}" -C "$SQLITE_WASM"
fi

# Debian's emscripten finds its own Node.js modules only through NODE_PATH
# (optimised links), and its loader takes Node 20's fetch for a browser's.
export NODE_PATH=/usr/share/nodejs
NODE="$(command -v node);--no-experimental-fetch"
# The zone rules: date/tz's source and the IANA text database, both from
# Debian's source packages; without them the page casts on UTC+8 only.
ZONE_OPTIONS=(-DQUADRELLE_DATE_TZ_SOURCE= -DQUADRELLE_WEB_TZDATA=)
if "$ROOT/scripts/fetch-zone-rules.sh" source "$BUILD/deps/date" >/dev/null &&
   "$ROOT/scripts/fetch-zone-rules.sh" tzdata "$BUILD/deps/tzdata" >/dev/null; then
  rm -f "$BUILD/deps/tzdata/windowsZones.xml"  # read on Windows only
  ZONE_OPTIONS=(-DQUADRELLE_DATE_TZ_SOURCE="$BUILD/deps/date" -DQUADRELLE_WEB_TZDATA="$BUILD/deps/tzdata")
else
  echo "web: no zone rules (Debian's source packages could not be fetched); the page casts on UTC+8 only" >&2
fi
if [ ! -f "$BUILD/CMakeCache.txt" ] || ! grep -q "^QUADRELLE_WEB_TZDATA:PATH=${ZONE_OPTIONS[1]#*=}\$" "$BUILD/CMakeCache.txt"; then
  emcmake cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release \
    -DQUADRELLE_GUI=OFF -DQUADRELLE_TESTS=ON "${ZONE_OPTIONS[@]}" \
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
cp "$BUILD"/bin/qdl_web.wasm "$SITE"/
# The module's glue and the page's scripts and style sheet minified (a
# quarter to a third less gzipped) where Debian's terser is; the service
# worker once its list is filled in (below).
MINIFY=
[ -f /usr/share/nodejs/terser/package.json ] && MINIFY="$ROOT/scripts/web/minify.mjs"
if [ -n "$MINIFY" ]; then
  node "$MINIFY" "$BUILD"/bin/qdl_web.js "$SITE"/qdl_web.js
  for f in app.js texts.js style.css; do node "$MINIFY" "$ROOT/web/site/$f" "$SITE/$f"; done
  node "$MINIFY" --module "$ROOT/web/site/cases.js" "$SITE/cases.js"
else
  cp "$BUILD"/bin/qdl_web.js "$SITE"/
fi
# The cities abroad, fetched by the page beside the module (web/CMakeLists.txt):
# the web's lighter table (tools/places/gen_abroad.js --web).
mkdir -p "$SITE/dat"
cp "$ROOT/data/web/abroad.txt" "$SITE/dat/"
# What the case worker imports (index.mjs, its two modules, the .wasm) and
# SQLite's licence texts.
mkdir -p "$SITE/sqlite"
cp "$SQLITE_WASM"/package/dist/{index.mjs,sqlite3-bundler-friendly-*.mjs,sqlite3-worker1-promiser.mjs,sqlite3.wasm} \
  "$SQLITE_WASM"/package/LICENSE.md "$SITE/sqlite/"
# The icons: the SVG for every size, and one PNG of 256 px where a browser
# takes no SVG (the home screen's apple-touch-icon), its colours reduced to a
# palette (looks the same, a third of the bytes) where pngquant is, then
# recompressed without loss where optipng is.
cp "$ROOT/packaging/icons/256x256/io.github.quadrelle.Quadrelle.png" "$SITE/icons/icon-256.png"
cp "$ROOT/packaging/icons/io.github.quadrelle.Quadrelle.svg" "$SITE/icons/icon.svg"
if command -v pngquant >/dev/null; then
  # Keeps the original when 32 colours cannot hold it well (exit status 99).
  pngquant --quality 80-100 --speed 1 --strip --force --ext .png 32 "$SITE/icons/icon-256.png" || true
fi
if command -v optipng >/dev/null; then
  optipng -quiet -o7 -strip all "$SITE"/icons/*.png
fi
version=$(cd "$SITE" && find . -type f ! -name sw.js -print0 | sort -z | xargs -0 cat | sha256sum | cut -c1-12)
files=$(cd "$SITE" && find . -type f ! -name sw.js ! -name LICENSE.md | sed "s|^\./||" | sort | sed "s/.*/'&'/" | paste -sd, | sed 's/,/, /g')
sed -i "s/@VERSION@/$version/; s|@FILES@|$files|" "$SITE/sw.js"
[ -n "$MINIFY" ] && node "$MINIFY" "$SITE/sw.js" "$SITE/sw.js"
echo "web: $SITE ($(du -sk "$SITE" | cut -f1) KB, version $version)"
