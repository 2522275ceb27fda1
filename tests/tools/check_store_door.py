#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the window and qdl reach the case store only through its
commands: lists every call of a public member of MRecordBase in app/ and
cli/ (`x.Member(`, `x->Member(`, `MRecordBase::Member`), the members read from
store/record_base.h, and compares the calls of each file with the allowance
of tests/tools/store_door_allow.txt (files not yet ported, each with its
number of calls). A file that is not listed may make no call; a listed file
may make no more than its number, and a listed number higher than the calls
left must be lowered, so that the list only shrinks. Naming the type (a
parameter, a member holding the store) is no call.

    check_store_door.py [ROOT]     exit 1 naming every call beyond the allowance
"""

import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
ALLOW = os.path.join(ROOT, "tests", "tools", "store_door_allow.txt")
FOLDERS = ("app", "cli")


def members():
    text = open(os.path.join(ROOT, "store", "record_base.h"), encoding="utf-8").read()
    body = text[text.index("class MRecordBase {"):]
    body = body[: body.index("\nprivate:")]
    names = set()
    for line in body.splitlines():
        line = line.split("//", 1)[0]
        for m in re.finditer(r"\b([A-Z]\w*)\s*\(", line):
            names.add(m.group(1))
    names.discard("MRecordBase")
    return names


def code_lines(path):
    """The file's lines without comments and string literals."""
    text = open(path, encoding="utf-8").read()
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    for line in text.splitlines():
        line = re.sub(r'"(?:\\.|[^"\\])*"', '""', line)
        yield line.split("//", 1)[0]


# A name declared as the store: `MRecordBase& s`, `MRecordBase* store_`,
# `std::unique_ptr<MRecordBase> store`, `MRecordBase store;`.
DECLARED = re.compile(r"\bMRecordBase\s*>?\s*[&*]?\s*(?:const\s+)?(\w+)\s*[;,)=({]")


def calls(names):
    member = "(" + "|".join(sorted(names)) + r")\s*\("
    found = {}
    for folder in FOLDERS:
        base = os.path.join(ROOT, folder)
        for name in sorted(os.listdir(base)):
            if not name.endswith((".cpp", ".h")):
                continue
            rel = folder + "/" + name
            lines = list(code_lines(os.path.join(base, name)))
            stores = {m.group(1) for line in lines for m in DECLARED.finditer(line)}
            # The header's members are the source file's too.
            header = os.path.join(base, name[:-4] + ".h")
            if name.endswith(".cpp") and os.path.exists(header):
                stores |= {m.group(1) for line in code_lines(header) for m in DECLARED.finditer(line)}
            receivers = "|".join(sorted(stores)) or "$^"
            pattern = re.compile(r"(?:\b(?:" + receivers + r")\s*(?:\.|->)|\bMRecordBase::)\s*" + member)
            for number, line in enumerate(lines, 1):
                for m in pattern.finditer(line):
                    found.setdefault(rel, []).append("%s:%d: %s" % (rel, number, m.group(1)))
    return found


def allowance():
    allowed = {}
    for line in open(ALLOW, encoding="utf-8"):
        line = line.split("#", 1)[0].strip()
        if line:
            path, count = line.split()
            allowed[path] = int(count)
    return allowed


def main():
    found = calls(members())
    allowed = allowance()
    bad = []
    for path in sorted(set(found) | set(allowed)):
        n, limit = len(found.get(path, [])), allowed.get(path, 0)
        if n > limit:
            bad.append("%s: %d calls of MRecordBase, %d allowed; use or add a store command:" % (path, n, limit))
            bad.extend("    " + c for c in found[path])
        elif n < limit:
            bad.append("%s: %d calls left, %d allowed: lower its line of store_door_allow.txt%s"
                       % (path, n, limit, " (remove it)" if n == 0 else ""))
    total = sum(len(v) for v in found.values())
    if bad:
        print("FAILED: the window and qdl call the case store beside its commands")
        print("\n".join(bad))
        return 1
    print("store door: %d calls left in %d files not yet ported" % (total, len(found)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
