#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The web edition's tests: the core's GoogleTest suites built with emscripten
# and run under Node.js, then the page in headless Chromium against the
# native qdl (tests/web/browser_test.mjs). Skipped, with a message and exit
# status 77, where emscripten or Chromium cannot be installed.
#   tests/web/run.sh
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
cd "$ROOT"

if ! "$ROOT/scripts/setup.sh" web >/dev/null 2>&1 ||
   ! command -v emcc >/dev/null || ! command -v chromium >/dev/null; then
  echo "web tests: skipped (emscripten or chromium cannot be installed here)"
  exit 77
fi

SUITES=(test_base test_calendar test_engine test_web)
scripts/web/build.sh "${SUITES[@]}"
# What stays with the native suites: the GBK tables' comparisons with the
# system's iconv (emscripten's knows no GBK), what a page has not by design
# (a host, a process, a program file: base/os_wasm.cpp) or takes from the
# browser (the time zone, not TZ), and turning a file's time back, which
# emscripten 3.1.6 cannot do through Node.js's file system.
FILTER=-EncodingTables.*:Os.HostAndProcesses:Os.TheProgramKnowsItsFolder:OsTest.LocalTimeFollowsTheTimeZone
FILTER+=:PlacesMerge.AddsWhatTheUserLacksAndKeepsTheUsersOwn
for suite in "${SUITES[@]}"; do
  echo "web tests: $suite under Node.js"
  (cd build-web/bin && node --no-experimental-fetch "$suite.js" --gtest_brief=1 --gtest_filter="$FILTER")
done

# The native qdl the page's charts are compared with.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target qdl >/dev/null
echo "web tests: the module's place search against qdl's"
node tests/web/places_test.mjs "$ROOT/build-web/site" "$ROOT/build/bin/qdl" "$ROOT/data"
node tests/web/dili_test.mjs "$ROOT/build-web/site" "$ROOT"
echo "web tests: the page in Chromium"
node --experimental-websocket tests/web/browser_test.mjs \
  "$ROOT/build-web/site" "$ROOT/build/bin/qdl" "$ROOT/data" "$ROOT/build-web/screens"
