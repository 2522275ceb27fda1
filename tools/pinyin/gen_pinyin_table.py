#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later

"""Generates base/pinyin_table.cpp: the syllable index of every GBK code.

Readings come from the Unihan database (Unihan_Readings.txt, Debian package
unicode-data, Unicode licence): the first kMandarin reading, which is the
customary one; when its syllable is not in our syllable list the readings of
kTGHZ2013, kXHC1983 and kHanyuPinyin are tried in that order, and a handful of
rare syllables the list lacks fall back to a listed one of the same initial
(the case tree sorts by the initial only).

Only the Python standard library is used. Run from anywhere:
    python3 tools/pinyin/gen_pinyin_table.py [--unihan PATH] [OUT]
OUT defaults to base/pinyin_table.cpp.
"""

import argparse
import bz2
import os
import re
import sys
import unicodedata

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SYLLABLES_CPP = os.path.join(ROOT, "base", "pinyin_syllables.cpp")
OUT_CPP = os.path.join(ROOT, "base", "pinyin_table.cpp")
DEFAULT_UNIHAN = "/usr/share/unicode/Unihan_Readings.txt.bz2"

LEADS = range(0x81, 0xFF)
TRAILS = range(0x40, 0xFF)
# Rows the converter answers without the table (numbered signs, full-width
# ASCII, Greek): keep them empty.
RULE_ROWS = {0xA2, 0xA3, 0xA6}


def load_syllables():
    text = open(SYLLABLES_CPP, encoding="utf-8").read()
    body = text[text.index("{", text.index("kPinyinSyllables")) + 1:text.index("};")]
    items = re.findall(r'"([a-z]*)"', body)
    if len(items) != 406:
        sys.exit("expected 406 syllable slots, found %d" % len(items))
    index = {}
    for i, s in enumerate(items):
        if s and s not in index:
            index[s] = i
    return index


def toneless(reading):
    """zhāng -> zhang, lǘ -> lv, lüè -> lue (the list spells it so)."""
    s = unicodedata.normalize("NFD", reading.strip().lower())
    s = s.replace("u\u0308", "v").replace("ü", "v")
    s = "".join(ch for ch in s if not unicodedata.combining(ch))
    s = s.replace("ê", "e")
    if s in ("lve", "nve"):
        s = s[0] + "ue"
    return s


def open_text(path):
    if path.endswith(".bz2"):
        return bz2.open(path, "rt", encoding="utf-8")
    return open(path, encoding="utf-8")


def load_unihan(path):
    """code point -> list of candidate readings, best first."""
    fields = {"kMandarin": 0, "kTGHZ2013": 1, "kXHC1983": 2, "kHanyuPinyin": 3}
    per = {}
    with open_text(path) as f:
        for line in f:
            if line.startswith("#") or "\t" not in line:
                continue
            cp, key, value = line.rstrip("\n").split("\t", 2)
            if key not in fields:
                continue
            readings = []
            for part in value.split():
                # kTGHZ2013 / kXHC1983 / kHanyuPinyin: "page.pos:r1,r2"
                part = part.split(":", 1)[-1]
                readings.extend(r for r in part.split(",") if r)
            per.setdefault(int(cp[2:], 16), {})[fields[key]] = readings
    return {cp: [r for k in sorted(d) for r in d[k]] for cp, d in per.items()}


# Syllables missing from the list -> a listed one with the same initial.
NEAREST = {"hm": "m", "ng": "n", "hng": "n", "lo": "luo", "den": "deng",
           "eng": "en", "nun": "nen", "fo": "fou", "fiao": "fu"}


def pick(candidates, index):
    for r in candidates:
        s = toneless(r)
        if s in index:
            return index[s]
    for r in candidates:
        s = NEAREST.get(toneless(r))
        if s:
            return index[s]
    return 0


def build_table(unihan_path):
    """The syllable index of every GBK code, in the table's order."""
    index = load_syllables()
    unihan = load_unihan(unihan_path)
    table = []
    for lead in LEADS:
        for trail in TRAILS:
            value = 0
            if lead not in RULE_ROWS and trail != 0x7F:
                ch = character_at(lead, trail)
                if ch:
                    value = pick(unihan.get(ord(ch), []), index)
            table.append(value)
    return table


def character_at(lead, trail):
    """The character of a GBK code, or "" for none."""
    try:
        ch = bytes([lead, trail]).decode("gb18030")
    except UnicodeDecodeError:
        return ""
    return ch if len(ch) == 1 else ""


def table_lines(table):
    """The two C++ arrays of base/pinyin_data.h holding `table`."""
    if max(table) >= 512:
        raise SystemExit("a syllable index needs more than 9 bits")
    lines = ["const uint8_t kPinyinLowBytes[kPinyinTableSize] = {"]
    for r, lead in enumerate(LEADS):
        row = table[r * 191:(r + 1) * 191]
        lines.append("// %02X" % lead)
        line = ""
        for v in row:
            item = "%d," % (v & 0xFF)
            if len(line) + len(item) > 79:
                lines.append(line)
                line = ""
            line += item
        lines.append(line)
    high = bytearray((len(table) + 7) // 8)
    for i, v in enumerate(table):
        if v >> 8:
            high[i >> 3] |= 1 << (i & 7)
    lines += ["};", "", "const uint8_t kPinyinHighBits[(kPinyinTableSize + 7) / 8] = {"]
    line = ""
    for b in high:
        item = "%d," % b
        if len(line) + len(item) > 79:
            lines.append(line)
            line = ""
        line += item
    lines.append(line)
    lines.append("};")
    return lines


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--unihan", default=DEFAULT_UNIHAN)
    ap.add_argument("out", nargs="?", default=OUT_CPP)
    args = ap.parse_args()

    table = build_table(args.unihan)
    nonzero = sum(1 for v in table if v)
    gb2312 = sum(1 for lead in range(0xB0, 0xF8) for trail in range(0xA1, 0xFF)
                 if table[(lead - 0x81) * 191 + (trail - 0x40)])
    print("entries %d, non-zero %d, GB2312 with reading %d of 6768"
          % (len(table), nonzero, gb2312), file=sys.stderr)

    lines = [
        "// SPDX-License-Identifier: GPL-3.0-or-later",
        "// Generated by tools/pinyin/gen_pinyin_table.py from the Unihan readings",
        "// (Unicode licence, see data/NOTICE); do not edit by hand.",
        "// Row per GBK lead byte 0x81..0xFE, 191 trail bytes 0x40..0xFE each;",
        "// the values index kPinyinSyllables, 0 = no reading: their low 8 bits here,",
        "// the 9th bit of each in kPinyinHighBits (gzip packs bytes better than",
        "// 16-bit numbers).",
        '#include "base/pinyin_data.h"',
        "",
        "namespace qd {",
        "",
    ]
    lines += table_lines(table)
    lines += ["", "}  // namespace qd", ""]
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
