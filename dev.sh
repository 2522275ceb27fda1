#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# ./dev.sh start   set up, build and start the program
# ./dev.sh test    set up, build and run every test, then the core's tests
#                  built for Windows (under wine) and with libc++, then the
#                  web edition's tests (emscripten, headless Chromium)
# ./dev.sh package set up, build and write the Debian package build/quadrelle_*.deb
# ./dev.sh windows cross-build the Windows program, test it under wine and
#                  write its installer and zip into build-win-app/
# ./dev.sh web     build the web edition into build-web/ and its static
#                  site into build-web/site/
set -euo pipefail
cd "$(dirname "$0")"

# The Windows program has a set-up and a build of its own.
[ "${1:-}" = windows ] && exec scripts/windows/build.sh
# So has the web edition.
[ "${1:-}" = web ] && exec scripts/web/build.sh

scripts/setup.sh

JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$JOBS"

case "${1:-start}" in
  start)
    exec build/bin/quadrelle
    ;;
  test)
    export QT_QPA_PLATFORM=offscreen
    ctest --test-dir build --output-on-failure -j"$JOBS"
    scripts/test_ports.sh
    # The web edition's tests skip (77) where emscripten or Chromium
    # cannot be installed; any other failure fails the run.
    status=0
    tests/web/run.sh || status=$?
    [ "$status" -eq 0 ] || [ "$status" -eq 77 ] || exit "$status"
    ;;
  package)
    (cd build && cpack -G DEB)
    ls build/quadrelle_*.deb
    ;;
  *)
    echo "usage: $0 start|test|package|windows|web" >&2
    exit 2
    ;;
esac
