# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the crash-consistency scripts, sourced after QDL and CHECK are
# set: a scratch folder WORK removed at exit, the failure count, and the
# signature of a case folder.
WORK=$(mktemp -d "${TMPDIR:-/tmp}/qd_crash.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
failures=0
trials=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Signature of a case folder (after the start-up opening has run).
sig_of() {
  "$QDL" db --home "$1" info >/dev/null 2>&1
  "$CHECK" check "$1" | sed -n 's/^cases .* sig //p'
}

now_ms() { date +%s%3N; }
