#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the IANA zone rules of this machine's tzdata package as the text
database date/tz reads (the Windows program's and the web page's tzdata/).

Debian's tzdata ships its whole database, exactly as its compiled zone files
were made (backzone included), as /usr/share/zoneinfo/tzdata.zi: zic input in
zic's shortest spelling (R, Z, L, "o", "Ap", "lastSu", continuation lines
without indent). date/tz reads only the long spelling, so each abbreviation
is spelt out here; nothing else changes. Taking this file rather than a
source package keeps the Windows and web builds on the very rules the Linux
build reads, whatever the archive serves.

    zone-rules-from-zi.py TZDATA.ZI DEST
writes DEST/africa (the whole database: date/tz reads a fixed list of file
names and the first one serves) and DEST/version.
"""
import os
import re
import sys

MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
DAYS = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"]


class ZiError(Exception):
    pass


def unique_prefix(token, names, what):
    found = [n for n in names if n.lower().startswith(token.lower())]
    if len(found) != 1:
        raise ZiError(f"{what} {token!r} is not one of {names}")
    return found[0]


def month(token):
    return unique_prefix(token, MONTHS, "month")


def day(token):
    """A day field: 5, lastSu, Su>=8, Sa<=14."""
    if token.isdigit():
        return token
    if token.startswith("last"):
        return "last" + unique_prefix(token[4:], DAYS, "weekday")
    m = re.fullmatch(r"([A-Za-z]+)([<>]=)(\d+)", token)
    if not m:
        raise ZiError(f"day {token!r}")
    return unique_prefix(m.group(1), DAYS, "weekday") + m.group(2) + m.group(3)


def year_word(token, words):
    if token.isdigit():
        return token
    return unique_prefix(token, words, "year")


def until(fields):
    """YEAR [MONTH [DAY [TIME]]] of a zone line."""
    out = list(fields)
    if len(out) > 1:
        out[1] = month(out[1])
    if len(out) > 2:
        out[2] = day(out[2])
    return out


def expand(line):
    fields = line.split()
    kind = fields[0]
    if kind == "R":
        # R NAME FROM TO - IN ON AT SAVE LETTER
        if len(fields) != 10:
            raise ZiError(f"rule with {len(fields)} fields")
        fields[0] = "Rule"
        fields[2] = year_word(fields[2], ["minimum", "maximum"]).replace("imum", "")
        fields[3] = year_word(fields[3], ["only", "maximum"]).replace("imum", "")
        fields[5] = month(fields[5])
        fields[6] = day(fields[6])
        return "\t".join(fields), False
    if kind == "Z":
        # Z NAME STDOFF RULES FORMAT [UNTIL]
        if len(fields) < 5:
            raise ZiError(f"zone with {len(fields)} fields")
        return "\t".join(["Zone"] + fields[1:5] + until(fields[5:])), len(fields) > 5
    if kind == "L":
        if len(fields) != 3:
            raise ZiError(f"link with {len(fields)} fields")
        return "\t".join(["Link"] + fields[1:]), False
    raise ZiError(f"unknown line kind {kind!r}")


def convert(lines):
    """The long spelling of every line; the release named by '# version'."""
    out, version, continues = [], None, False
    for number, raw in enumerate(lines, 1):
        line = raw.strip()
        if not line:
            continue
        if line.startswith("#"):
            m = re.fullmatch(r"#\s*version\s+(\S+)", line)
            if m:
                version = m.group(1)
            continue
        try:
            if continues and line.split()[0] not in ("R", "Z", "L"):
                # STDOFF RULES FORMAT [UNTIL] of the zone above
                fields = line.split()
                out.append("\t\t\t" + "\t".join(fields[:3] + until(fields[3:])))
                continues = len(fields) > 3
                continue
            text, continues = expand(line)
            out.append(text)
        except (ZiError, IndexError) as e:
            raise SystemExit(f"zone-rules-from-zi: line {number}: {e}: {line}")
    if not version:
        raise SystemExit("zone-rules-from-zi: no '# version' line")
    return out, version


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: zone-rules-from-zi.py TZDATA.ZI DEST")
    with open(sys.argv[1], encoding="utf-8") as f:
        lines, version = convert(f.read().splitlines())
    os.makedirs(sys.argv[2], exist_ok=True)
    with open(os.path.join(sys.argv[2], "africa"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(sys.argv[2], "version"), "w", encoding="utf-8", newline="\n") as f:
        f.write(version + "\n")


if __name__ == "__main__":
    main()
