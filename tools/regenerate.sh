#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every generator of tools/ and writes its output over the committed
# file, then checks that each is fresh. The generators are the freshness
# tests' own (tests/tools/CMakeLists.txt), so the list is kept in one place.
# Some tables are made from others (the place names from dili.ini, the
# Traditional translations from the Simplified one): the pass repeats until
# nothing changes. On a clean tree the script changes nothing.
#
#   tools/regenerate.sh [BUILD_DIR]     (default build/, configured and built
#                                        by ./dev.sh or by hand)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}

[ -f "$BUILD/CTestTestfile.cmake" ] || { echo "regenerate: configure $BUILD first (./dev.sh builds it)" >&2; exit 2; }
cmake --build "$BUILD" --target gen_corrections >/dev/null

for pass in 1 2 3; do
  before=$(git status --porcelain)
  # One at a time: a table may be read by the generator of the next.
  QD_REGENERATE=1 ctest --test-dir "$BUILD" -L fresh -j1 --output-on-failure | grep -E "regenerated:|SKIPPED|FAILED" || true
  [ "$(git status --porcelain)" = "$before" ] && break
  echo "regenerate: pass $pass changed files; once more"
done
ctest --test-dir "$BUILD" -L fresh -j2 --output-on-failure
git status --short
