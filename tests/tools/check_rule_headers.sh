#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every header of engine/ and calendar/ opens by saying what it
# is, in the comment between its licence line and "#pragma once": a rule
# says what it computes ("Computes:"), from what ("Given:") and what comes
# back ("Returned:"); a table or record says what it holds ("Holds:") and
# where it comes from ("Source:"). Units, ranges and the publication a rule
# follows ("References:") belong in the same block.
#
#   tests/tools/check_rule_headers.sh [ROOT]   exit 1 naming every header without it
set -uo pipefail

root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
cd "$root" || exit 2

checked=0 bad=()
for f in engine/*.h calendar/*.h; do
  [ -f "$f" ] || continue
  checked=$((checked + 1))
  block=$(awk '/^#pragma once/ { exit } { print }' "$f")
  if grep -q '^// Computes:' <<<"$block"; then
    for label in Given: Returned:; do
      grep -q "^// $label" <<<"$block" || bad+=("$f: Computes: without $label")
    done
  elif grep -q '^// Holds:' <<<"$block"; then
    grep -q '^// Source:' <<<"$block" || bad+=("$f: Holds: without Source:")
  else
    bad+=("$f: no Computes:/Given:/Returned: nor Holds:/Source: block before #pragma once")
  fi
done

if [ ${#bad[@]} -gt 0 ]; then
  echo "FAILED: ${#bad[@]} of $checked headers do not say what they compute or hold:"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "rule headers: $checked headers say what they compute or hold"
