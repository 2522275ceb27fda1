#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Crash consistency of the window's own writes: the main window, driven
# offscreen by crash_window, is killed (SIGKILL) at random points while it
# saves new cases, saves over stored ones, deletes, moves, and writes the
# automatic backup at close. After each kill the next start-up opening runs,
# and the case folder must pass `crash_check window`: SQLite's integrity
# check, a non-empty comment file for every case, no comment file named by
# two cases, no case lost, no step the window finished undone. An automatic
# backup marked complete must be whole.
#
#   crash_window_test.sh QDL CRASH_CHECK CRASH_WINDOW [--long]
# The short form (ctest) kills each operation a few times; --long many times.
set -u
QDL=$1
CHECK=$2
WINDOW=$3
KILLS=3
[ "${4:-}" = "--long" ] && KILLS=40
STEPS=20
export QT_QPA_PLATFORM=offscreen

. "$(dirname "$0")/crash_common.sh"

# Starts the window on $WORK/w for OP; returns once it is up (or gone).
start_window() {
  : >"$WORK/log"
  "$WINDOW" "$WORK/w" "$1" "$STEPS" >"$WORK/log" 2>"$WORK/err" &
  pid=$!
  until grep -q '^ready$' "$WORK/log" || ! kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
}

# Every automatic backup marked complete holds exactly the cases before.
check_backups() {
  for d in "$WORK"/w/backups/*/; do
    [ -e "$d/Quadrelle_f/save.txt" ] || continue
    [ "$("$CHECK" check-backup "$d" | sed -n 's/^cases .* sig //p')" = "$OLD" ] ||
      fail "$1: a backup marked complete is not whole: $d"
  done
}

"$CHECK" make "$WORK/base" 200 甲 || exit 1
OLD=$(sig_of "$WORK/base")

# run OP: once to the end (how long its steps take), then killed at random
# points of that span.
run() {
  local op=$1
  rm -rf "$WORK/w" && cp -a "$WORK/base" "$WORK/w"
  start_window "$op"
  local start end
  start=$(now_ms)
  wait "$pid"
  end=$(now_ms)
  grep -q '^done$' "$WORK/log" || { fail "$op does not run: $(head -3 "$WORK/err")"; return; }
  "$CHECK" window "$op" "$WORK/w" "$WORK/base" "$WORK/log" >"$WORK/out" ||
    { fail "$op to the end: $(cat "$WORK/out")"; return; }
  [ "$op" = backup ] && check_backups "$op to the end"
  local span=$((end - start + 5))
  for ((k = 0; k < KILLS; k++)); do
    trials=$((trials + 1))
    rm -rf "$WORK/w" && cp -a "$WORK/base" "$WORK/w"
    local delay=$((RANDOM % span))
    start_window "$op"
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    "$QDL" db --home "$WORK/w" info >/dev/null 2>&1
    "$CHECK" window "$op" "$WORK/w" "$WORK/base" "$WORK/log" >"$WORK/out" ||
      fail "$op killed after ${delay} ms ($(grep -cv '^ready$' "$WORK/log") steps done): $(cat "$WORK/out")"
    [ "$op" = backup ] && check_backups "$op killed after ${delay} ms"
  done
}

for op in save update delete move backup; do run "$op"; done

echo "$trials kills, $failures failures"
[ "$failures" -eq 0 ]
