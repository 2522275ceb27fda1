#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes base/gbk_table.cpp, the GBK and GB18030 code tables of
base/encoding, from CP936 and the GB18030 ranges (gbk_sources.py) with
glibc's differences (glibc_differences.txt) applied, so that every system
converts as glibc's iconv did when the files were written.

    python3 tools/gbk/gen_gbk_table.py [OUT]
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import gbk_sources  # noqa: E402

LEADS = range(0x81, 0xFF)
MAX_RANK = 64
TRAILS = range(0x40, 0x100)


def differences(path):
    """{kind: [(first, last, value or None)]} of glibc_differences.txt."""
    out = {"R": [], "W": [], "F": [], "D": []}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            kind, first, last, value = line.split()
            base = 10 if kind == "F" else 16
            out[kind].append((int(first, base), int(last, base), None if value == "-" else int(value, 16)))
    return out


def apply(table, runs, keys=None):
    for first, last, value in runs:
        for i, key in enumerate(k for k in range(first, last + 1) if keys is None or k in keys):
            if value is None:
                table.pop(key, None)
            else:
                table[key] = value + i


def numbers(values, width, per_line):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append("    " + " ".join(f"0x{v:0{width}X}," for v in values[i:i + per_line]))
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out", nargs="?", default=os.path.join(ROOT, "base", "gbk_table.cpp"))
    parser.add_argument("--differences", default=os.path.join(HERE, "glibc_differences.txt"))
    args = parser.parse_args()

    cp936 = gbk_sources.read_cp936()
    diff = differences(args.differences)

    # Two-byte codes as read.
    two_byte_codes = {lead << 8 | trail for lead in LEADS for trail in TRAILS}
    read = {code: cp for code, cp in cp936.items() if code in two_byte_codes}
    apply(read, diff["R"], two_byte_codes)
    read_values = [read.get(lead << 8 | trail, 0) for lead in LEADS for trail in TRAILS]

    # BMP code points as written: CP936 from 0x80 up.
    write = {cp: code for code, cp in cp936.items() if code >= 0x80}
    if len(write) != sum(1 for code in cp936 if code >= 0x80):
        raise SystemExit("CP936 writes some code point two ways")
    apply(write, diff["W"])

    # The table ships the reading direction only; the writing direction is
    # built from it at start (base/gbk_map.cpp): a code point is written as
    # the first code that reads as it, but for the ranges listed here. Code
    # points beyond the BMP are listed apart. The reading direction comes in
    # two passes, so that gzip finds little left to say:
    # - GB2312's block (lead and trail 0xA1..0xFE), in code order, each code
    #   point as its difference from the last one read before it (modulo
    #   0x10000);
    # - every other code, in code order, each code point as its rank among
    #   the code points above the last one read in this pass that no code
    #   read before it: GBK's extensions list the unified ideographs in
    #   order, skipping GB2312's, so nearly every rank is 1. A code point
    #   this cannot reach (below the last one, or read before) or only far
    #   (a rank above MAX_RANK, which unfolding would walk) is a jump,
    #   listed apart.
    # Both as one sequence of 16-bit numbers, its low bytes then its high
    # bytes.
    def in_gb2312(i):
        return 0xA1 <= 0x81 + i // 192 <= 0xFE and 0xA1 <= 0x40 + i % 192 <= 0xFE

    first_pass = [i for i in range(len(read_values)) if in_gb2312(i)]
    second_pass = [i for i in range(len(read_values)) if not in_gb2312(i)]
    numbers_read = []
    wide = []
    jumps = []
    used = bytearray(0x10000)
    last = 0
    for i in first_pass:
        cp = read_values[i]
        if cp >= 0x10000 or cp == 0:
            if cp:
                wide.append((i, cp))
            numbers_read.append(0)
            continue
        delta = (cp - last) & 0xFFFF
        if delta == 0:
            raise SystemExit(f"two-byte code {i} reads as the code point before it")
        numbers_read.append(delta)
        used[cp] = 1
        last = cp
    last = 0
    for i in second_pass:
        cp = read_values[i]
        if cp >= 0x10000 or cp == 0:
            if cp:
                wide.append((i, cp))
            numbers_read.append(0)
            continue
        rank = 0 if cp <= last or used[cp] else sum(1 for c in range(last + 1, cp + 1) if not used[c])
        if rank == 0 or rank > MAX_RANK:
            jumps.append((i, cp))
            numbers_read.append(0)
        else:
            numbers_read.append(rank)
        used[cp] = 1
        last = cp
    wide.sort()
    # What base/gbk_map.cpp unfolds must be the reading direction exactly.
    unfolded = [0] * len(read_values)
    at = 0
    last = 0
    used = bytearray(0x10000)
    for i in first_pass:
        if numbers_read[at]:
            last = (last + numbers_read[at]) & 0xFFFF
            unfolded[i] = last
            used[last] = 1
        at += 1
    jump_at = dict(jumps)
    last = 0
    for i in second_pass:
        n = numbers_read[at]
        at += 1
        if i in jump_at:
            last = jump_at[i]
        elif n:
            while n:
                last += 1
                n -= 0 if used[last] else 1
        else:
            continue
        unfolded[i] = last
        used[last] = 1
    for i, cp in wide:
        unfolded[i] = cp
    if unfolded != read_values:
        raise SystemExit("the two passes do not unfold to the reading direction")
    derived = {}
    for i, cp in enumerate(read_values):
        if 0 < cp < 0x10000 and cp not in derived:
            derived[cp] = (0x81 + i // 192) << 8 | (0x40 + i % 192)
    write_runs = []
    for cp in sorted(set(derived) | set(write)):
        code = write.get(cp, 0)
        if derived.get(cp, 0) == code:
            continue
        last_run = write_runs[-1] if write_runs else None
        if last_run and last_run[1] == cp - 1 and (code == 0) == (last_run[2] == 0) and \
                (code == 0 or code == last_run[2] + cp - last_run[0]):
            last_run[1] = cp
        else:
            write_runs.append([cp, cp, code])
    # The table built at start must be the writing direction exactly.
    rebuilt = dict(derived)
    for first, last_cp, code in write_runs:
        for cp in range(first, last_cp + 1):
            if code == 0:
                rebuilt.pop(cp, None)
            else:
                rebuilt[cp] = code + cp - first
    if rebuilt != write:
        raise SystemExit("the writing direction does not follow from the reading one and its exceptions")

    # Four-byte codes of the BMP as read, in runs.
    four = dict(enumerate(gbk_sources.four_byte_bmp()))
    apply(four, diff["F"])
    runs = []
    for pointer in range(gbk_sources.BMP_POINTERS):
        cp = four.get(pointer, 0)
        if runs and (cp == 0) == (runs[-1][1] == 0) and (cp == 0 or cp == runs[-1][1] + pointer - runs[-1][0]):
            continue
        runs.append((pointer, cp))

    with open(os.path.join(ROOT, "base", "gbk_table.h"), encoding="utf-8") as f:
        header = f.read()
    for declared in (f"kFourByteRuns[{len(runs)}]", f"kWideReads[{len(wide)}]", f"kWriteRuns[{len(write_runs)}]",
                     f"kReadJumps[{len(jumps)}]"):
        if declared not in header:
            raise SystemExit(f"base/gbk_table.h must declare {declared}")

    dropped = diff["D"]
    if len(dropped) != 1 or dropped[0][2] is not None:
        raise SystemExit("expected one range of dropped code points")

    out = []
    out.append("// SPDX-License-Identifier: GPL-3.0-or-later")
    out.append("// Generated by tools/gbk/gen_gbk_table.py from CP936 and the GB18030 ranges")
    out.append("// (iconv-lite's tables, Debian's node-iconv-lite) and")
    out.append("// tools/gbk/glibc_differences.txt. Do not edit; regenerate.")
    out.append("")
    out.append('#include "base/gbk_table.h"')
    out.append("")
    out.append("namespace qd::gbk {")
    out.append("")
    out.append("// clang-format off")
    out.append(f"const uint8_t kTwoByteRead[2 * {len(numbers_read)}] = {{")
    out.append(numbers([n & 0xFF for n in numbers_read] + [n >> 8 for n in numbers_read], 2, 16))
    out.append("};")
    out.append("")
    out.append(f"const TWideRead kReadJumps[{len(jumps)}] = {{")
    for i in range(0, len(jumps), 6):
        out.append("    " + " ".join(f"{{{j}, 0x{cp:04X}}}," for j, cp in jumps[i:i + 6]))
    out.append("};")
    out.append("")
    out.append(f"const TWideRead kWideReads[{len(wide)}] = {{")
    out.append("    " + " ".join(f"{{{i}, 0x{cp:X}}}," for i, cp in wide))
    out.append("};")
    out.append("")
    out.append(f"const TWriteRun kWriteRuns[{len(write_runs)}] = {{")
    for i in range(0, len(write_runs), 4):
        out.append("    " + " ".join(f"{{0x{a:04X}, 0x{b:04X}, 0x{c:04X}}}," for a, b, c in write_runs[i:i + 4]))
    out.append("};")
    out.append("")
    out.append(f"const TFourByteRun kFourByteRuns[{len(runs)}] = {{")
    for i in range(0, len(runs), 6):
        out.append("    " + " ".join(f"{{{p}, 0x{cp:04X}}}," for p, cp in runs[i:i + 6]))
    out.append("};")
    out.append("// clang-format on")
    out.append("")
    out.append(f"const uint32_t kDroppedFirst = 0x{dropped[0][0]:X};")
    out.append(f"const uint32_t kDroppedLast = 0x{dropped[0][1]:X};")
    out.append("")
    out.append("}  // namespace qd::gbk")
    text = "\n".join(out) + "\n"
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
