#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the window and qdl reach the case store only through its
commands: app/ and cli/ hold the store as a TCaseStore (store/case_store.h)
and hand it to the commands. Fails on every line of app/ or cli/ that names
MRecordBase (code or comment) or includes the store's own headers of the
records behind the handle (store/store_records.h, store/record_base.h):
what the window or qdl needs of the records is a command in store/.

    check_store_door.py [ROOT]     exit 1 naming every such line
"""

import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
FOLDERS = ("app", "cli")
INTERNAL = ("store/store_records.h", "store/record_base.h")

NAMED = re.compile(r"\bMRecordBase\b")
INCLUDED = re.compile(r'^\s*#\s*include\s*[<"](' + "|".join(re.escape(h) for h in INTERNAL) + r')[>"]')


def sources():
    for folder in FOLDERS:
        base = os.path.join(ROOT, folder)
        for where, dirs, files in os.walk(base):
            dirs.sort()
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(where, name)
                    yield os.path.relpath(path, ROOT).replace(os.sep, "/"), path


def main():
    bad = []
    count = 0
    for rel, path in sources():
        count += 1
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                if NAMED.search(line):
                    bad.append("%s:%d: names MRecordBase" % (rel, number))
                m = INCLUDED.match(line)
                if m:
                    bad.append("%s:%d: includes %s" % (rel, number, m.group(1)))
    if bad:
        print("FAILED: the window and qdl reach the case store beside its commands; "
              "hold a TCaseStore and use or add a store command:")
        print("\n".join("    " + b for b in bad))
        return 1
    print("store door: %d files of app/ and cli/ hold the store as a TCaseStore" % count)
    return 0


if __name__ == "__main__":
    sys.exit(main())
