#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows test program under wine. Wine on a loaded machine now and
# then fails to start a program at all: it exits non-zero having written
# nothing, before the program's first line. Such a start is tried again
# (twice, a second apart); a program that ran and failed writes at least
# its test's name, so its failure is reported as it stands.
out=$(mktemp) && err=$(mktemp) || exit 1
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2 3; do
  wine "$@" >"$out" 2>"$err"
  rc=$?
  if [ "$rc" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ] || [ "$attempt" -eq 3 ]; then
    cat "$out"
    cat "$err" >&2
    exit "$rc"
  fi
  echo "wine did not start the program (exit $rc); trying again" >&2
  sleep 1
done
