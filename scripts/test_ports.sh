#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The core, qdl and their GoogleTest programs on the other systems the core
# promises to build on, each in its own build folder:
#   scripts/test_ports.sh windows   MinGW-w64 cross build in build-win/,
#                                   its tests run under wine
#   scripts/test_ports.sh libcxx    clang with libc++ in build-libcxx/
# No argument runs both. Each step prints its time. scripts/setup.sh
# installs what they need.
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS=$(nproc 2>/dev/null || echo 2)
ROOT=$PWD

# step NAME COMMAND...: runs the command and prints how long it took.
step() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "ports: $name: $((SECONDS - start)) s" >&2
}

# SQLite for Windows, built from its amalgamation (scripts/fetch-sqlite.sh
# says whence). Kept in build-win/ while present.
SQLITE_DIR=$ROOT/build-win/deps/sqlite-3.40.0
fetch_sqlite() { "$ROOT/scripts/fetch-sqlite.sh" "$SQLITE_DIR"; }

# Zone rules where Debian's date-tz library cannot be linked: the library's
# tz.cpp from Debian's source package, and for Windows the IANA text database
# beside the programs (scripts/fetch-zone-rules.sh says whence). Without a
# deb-src entry that apt-get can reach, the build goes on without zone rules
# (QD_ZONE_RULES=0: zones refused, their tests skipped) and says so.
# zone_source DIR: prints the -D option that builds with the source in DIR.
zone_source() {
  if "$ROOT/scripts/fetch-zone-rules.sh" source "$1" >/dev/null; then
    echo "-DQUADRELLE_DATE_TZ_SOURCE=$1"
  else
    echo "ports: no date/tz source; building without zone rules" >&2
    echo "-DQUADRELLE_DATE_TZ_SOURCE="
  fi
}

# The core's test programs; benchmarks, the window and the tree checks
# (formatting, generated tables) are the main build's.
CORE_TARGETS=(qdl test_base test_calendar test_engine test_store test_cli test_web)

windows() {
  export WINEPREFIX=$ROOT/build-win/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  step "windows sqlite" fetch_sqlite
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    step "windows wine prefix" wineboot --init
  fi
  # A wine server that stays between the test processes saves each one its
  # start; it is ended when the tests are done.
  wineserver -p 2>/dev/null || true  # one may run already
  trap 'wineserver -k 2>/dev/null || true' EXIT
  # Wine's background services start with the first program and keep its
  # output open: started here, they hold no pipe that the test listing or
  # a test reads to its end.
  wineboot </dev/null >/dev/null 2>&1
  local zone
  zone=$(zone_source "$ROOT/build-win/deps/date")
  if [ "$zone" != "-DQUADRELLE_DATE_TZ_SOURCE=" ]; then
    step "windows tzdata" "$ROOT/scripts/fetch-zone-rules.sh" tzdata "$ROOT/build-win/bin/tzdata"
    # The same text the page carries: every zone as the Linux build reads it.
    step "zone rules match Linux" "$ROOT/tests/tools/check_zone_rules.sh" "$ROOT/build-win/deps/date" \
      "$ROOT/build-win/bin/tzdata" "$ROOT/build-win/zone-check"
  fi
  step "windows configure" cmake --no-warn-unused-cli -S . -B build-win -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_EXE_LINKER_FLAGS=-static \
    -DQUADRELLE_GUI=OFF \
    -DQUADRELLE_GTEST_SOURCE=/usr/src/googletest \
    -DQUADRELLE_SQLITE_SOURCE="$SQLITE_DIR" "$zone" >/dev/null
  step "windows build" cmake --build build-win -j"$JOBS" --target "${CORE_TARGETS[@]}"
  step "windows tests (wine)" ctest --test-dir build-win --output-on-failure -j"$JOBS"
}

libcxx() {
  local zone
  zone=$(zone_source "$ROOT/build-libcxx/deps/date")
  step "libc++ configure" cmake --no-warn-unused-cli -S . -B build-libcxx -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-stdlib=libc++ \
    -DQUADRELLE_GUI=OFF -DQUADRELLE_FORMAT_CHECK=OFF -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    -DQUADRELLE_GTEST_SOURCE=/usr/src/googletest "$zone" >/dev/null
  step "libc++ build" cmake --build build-libcxx -j"$JOBS" --target "${CORE_TARGETS[@]}"
  step "libc++ tests" ctest --test-dir build-libcxx --output-on-failure -j"$JOBS" \
    -LE 'fresh|format' -E '^(spdx|crash_consistency)'
}

case "${1:-all}" in
  windows) windows ;;
  libcxx) libcxx ;;
  all)
    windows
    libcxx
    ;;
  *)
    echo "usage: $0 [windows|libcxx]" >&2
    exit 2
    ;;
esac
