#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later

"""Generates web/dili_packed.cpp: data/dat/dili.ini packed for the web
module, which writes the file back byte for byte before its first read
(web/dili_file.cpp).

Places follow each other by prefecture, so a place's coordinates differ
little from the one before, and as differences they gzip to half the
file's own digits. The packed form is, first, for the place lines in
order, each longitude in minutes less the one before it, then each
latitude likewise (zigzag: 2n, or -2n-1 below 0; each an unsigned LEB128
number, as tools/packing.py writes them), then the file's text with every
place line's coordinates and line end ("=LLL:MM*AA:MM\r\n", as gen_dili.js
writes them: whole degrees and minutes, no leading zeros, minutes below 60)
cut to a byte 1 (a byte 2 for a place on the last line, with no line end).
Any other line stays as it is, so the bytes come back exactly; the file's
length and its FNV-1a 64 hash go along, and the module writes nothing that
does not match them. The generator stops on a file holding a byte 1 or 2,
and unpacks what it wrote before writing it.

Only the Python standard library is used. Run from anywhere:
    python3 tools/places/pack_dili.py [--dili PATH] [OUT]
OUT defaults to web/dili_packed.cpp.
"""

import argparse
import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import packing  # noqa: E402

DILI = os.path.join(ROOT, "data", "dat", "dili.ini")
OUT_CPP = os.path.join(ROOT, "web", "dili_packed.cpp")
PLACE = b"\x01"  # a place line and its line end
LAST_PLACE = b"\x02"  # a place line that ends the file without a line end
PLACE_LINE = re.compile(rb"^([^=]*)=(\d+):(\d+)\*(\d+):(\d+)\Z")


def fnv1a64(data):
    h = 0xCBF29CE484222325
    for b in data:
        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def coordinates_text(longitude, latitude):
    return b"%d:%d*%d:%d" % (longitude // 60, longitude % 60, latitude // 60, latitude % 60)


def zigzag(n):
    return 2 * n if n >= 0 else -2 * n - 1


def pack(data):
    """(numbers, text) of the file's bytes."""
    if not data:
        raise SystemExit("dili.ini is empty")
    if PLACE in data or LAST_PLACE in data:
        raise SystemExit("dili.ini holds a byte 1 or 2, which mark places here")
    text, longitudes, latitudes = bytearray(), [], []
    lines = data.split(b"\r\n")
    for i, line in enumerate(lines):
        last = i == len(lines) - 1
        m = PLACE_LINE.match(line)
        if m:
            lo, lm, ao, am = (int(g) for g in m.groups()[1:])
            longitude, latitude = lo * 60 + lm, ao * 60 + am
            # Only what prints back the same: a minute of 60 or a leading
            # zero stays text.
            if line[len(m.group(1)) + 1:] == coordinates_text(longitude, latitude):
                text += m.group(1) + (LAST_PLACE if last else PLACE)
                longitudes.append(longitude)
                latitudes.append(latitude)
                continue
        text += line if last else line + b"\r\n"
    numbers = bytearray()
    for series in (longitudes, latitudes):
        before = 0
        for value in series:
            numbers += packing.leb128(zigzag(value - before))
            before = value
    return bytes(numbers), bytes(text)


def unpack(numbers, text):
    """The file again, as web/dili_unpack.cpp makes it."""
    values, at = [], 0
    while at < len(numbers):
        n, shift = 0, 0
        while True:
            b = numbers[at]
            at += 1
            n |= (b & 0x7F) << shift
            shift += 7
            if not b & 0x80:
                break
        values.append(n // 2 if n % 2 == 0 else -(n + 1) // 2)
    count = text.count(PLACE) + text.count(LAST_PLACE)
    if len(values) != 2 * count:
        raise SystemExit("unpacked %d numbers for %d places" % (len(values), count))
    series = []
    for part in (values[:count], values[count:]):
        total, out = 0, []
        for d in part:
            total += d
            out.append(total)
        series.append(out)
    out, place = bytearray(), 0
    for b in text:
        if b in (PLACE[0], LAST_PLACE[0]):
            out += b"=" + coordinates_text(series[0][place], series[1][place])
            if b == PLACE[0]:
                out += b"\r\n"
            place += 1
        else:
            out.append(b)
    return bytes(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dili", default=DILI)
    parser.add_argument("out", nargs="?", default=OUT_CPP)
    args = parser.parse_args()
    with open(args.dili, "rb") as f:
        data = f.read()
    numbers, text = pack(data)
    if unpack(numbers, text) != data:
        raise SystemExit("the packed places file does not unpack to dili.ini")
    lines = [
        "// SPDX-License-Identifier: GPL-3.0-or-later",
        "// Generated by tools/places/pack_dili.py from data/dat/dili.ini (ODbL 1.0,",
        "// see data/NOTICE); do not edit by hand. The places' longitudes' and",
        "// latitudes' differences in minutes, then the file's text with each place's",
        "// coordinates cut to one byte (web/dili_file.cpp writes the file back).",
        '#include "web/dili_packed.h"',
        "",
        "namespace qd::web {",
        "",
        "namespace {",
        "",
        "// clang-format off",
        "const unsigned char kData[] = {",
    ]
    lines += packing.c_byte_lines(numbers + text)
    lines += [
        "};",
        "// clang-format on",
        "",
        "}  // namespace",
        "",
        "const TPackedFile kPackedPlacesFile = {kData, sizeof kData, %d, %d, 0x%016xULL};"
        % (len(numbers), len(data), fnv1a64(data)),
        "",
        "}  // namespace qd::web",
        "",
    ]
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
