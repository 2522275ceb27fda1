#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# ./dev.sh windows: the Windows program, cross-built on Debian.
#  1. installs what is missing (MinGW-w64, wine, NSIS, icoutils, ...);
#  2. builds Qt for MinGW once into a cache folder (build-qt.sh);
#  3. cross-builds quadrelle.exe, qdl.exe and the window's Qt tests into
#     build-win-app/ (QUADRELLE_WIN_BUILD overrides);
#  4. runs those tests under wine with the offscreen platform;
#  5. writes the installer and the portable zip (package.sh).
# Prints the time of each step.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${QUADRELLE_WIN_BUILD:-$repo/build-win-app}
mingw=x86_64-w64-mingw32

times=()
current=
# The times so far are printed also when a step fails, that one marked.
print_times() {
  [ -n "$current" ] && times+=("$(printf '%-22s %5d s (failed)' "$current" $((SECONDS - current_start)))")
  echo "windows: times on $(nproc 2>/dev/null || echo ?) cores"
  printf '  %s\n' "${times[@]}"
}
trap print_times EXIT
step() {
  current=$1 current_start=$SECONDS
  shift
  echo "windows: $current"
  "$@"
  times+=("$(printf '%-22s %5d s' "$current" $((SECONDS - current_start)))")
  current=
}

step "setup" "$here/setup-windows.sh"

qt=
find_qt() { qt=$("$here/build-qt.sh" | tail -n1); }
step "Qt for MinGW" find_qt
# Qt's Chinese texts for its standard dialogs come from Debian's
# translations package; the tests find them where Qt looks.
mkdir -p "$qt/translations"
cp -u /usr/share/qt6/translations/qtbase_zh_{CN,TW}.qm "$qt/translations/"

# SQLite and GoogleTest are built from source for Windows.
sqlite=$build/deps/sqlite-3.40.0
step "SQLite source" "$repo/scripts/fetch-sqlite.sh" "$sqlite"
# Zone rules: date/tz's source from Debian's source package, and the IANA
# text database the program reads from tzdata/ beside it.
step "date/tz source" "$repo/scripts/fetch-zone-rules.sh" source "$build/deps/date"
step "zone database" "$repo/scripts/fetch-zone-rules.sh" tzdata "$build/bin/tzdata"

# Qt's toolchain file adds its prefix to the places a cross build may
# take libraries from, and loads the MinGW toolchain file.
cross_build() {
  cmake -S "$repo" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DQUADRELLE_SQLITE_SOURCE="$sqlite" \
    -DQUADRELLE_DATE_TZ_SOURCE="$build/deps/date" \
    -DQUADRELLE_GTEST_SOURCE=/usr/src/googletest \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >/dev/null
  # The window's tests are the Qt Test programs, tst_*.
  local tests
  tests=$(ninja -C "$build" -t targets all | sed -n 's/^\(tst_[a-z_]*\): phony$/\1/p')
  cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target quadrelle qdl $tests
}
step "cross-build" cross_build

# wine runs in a prefix of its own under the build folder, and finds Qt's
# and the MinGW runtime's DLLs through WINEPATH.
export WINEPREFIX=$build/wine
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
runtime=$(dirname "$($mingw-g++-posix -print-file-name=libstdc++-6.dll)")
winpath() { printf 'Z:%s' "${1//\//\\}"; }
export WINEPATH="$(winpath "$qt/bin");$(winpath "$runtime");$(winpath "/usr/$mingw/lib")"
# wine hands no QT_* variable to a Windows program, so the tests' settings
# live in the prefix's environment: the offscreen platform; test logs on
# stdout rather than the debugger's channel, which a Windows Qt Test takes
# when no console is attached; and the fonts the offscreen platform reads
# on Windows, from one folder (the ones the Linux tests see).
wine_setup() {
  [ -f "$WINEPREFIX/system.reg" ] || wineboot --init >/dev/null 2>&1
  local fonts=$build/wine-fonts reg=$build/wine-env.reg
  mkdir -p "$fonts"
  ln -sf /usr/share/fonts/truetype/arphic/uming.ttc /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc \
    /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc /usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc \
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$fonts/"
  local winfonts
  winfonts=$(winpath "$fonts")
  printf '%s\r\n' 'REGEDIT4' '' '[HKEY_CURRENT_USER\Environment]' '"QT_QPA_PLATFORM"="offscreen"' \
    '"QT_FORCE_STDERR_LOGGING"="1"' "\"QT_QPA_FONTDIR\"=\"${winfonts//\\/\\\\}\"" >"$reg"
  wine regedit /S "$(winpath "$reg")" >/dev/null 2>&1
  wineserver -w
}
step "wine prefix" wine_setup
wine_tests() {
  ctest --test-dir "$build" --output-on-failure --no-tests=error -R '^(app|package)_tst_'
}
step "wine tests" wine_tests

step "installer and zip" "$here/package.sh" "$build" "$qt"

