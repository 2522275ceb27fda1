# SPDX-License-Identifier: GPL-3.0-or-later
"""The published GBK and GB18030 tables, as Debian ships them.

Debian 12 ships no copy of the Unicode consortium's CP936.TXT itself
(unicode-data has no MAPPINGS folder). It ships iconv-lite (node-iconv-lite,
MIT/Expat), whose encodings/tables/cp936.json is CP936.TXT in a compact form
and whose gb18030-ranges.json holds the four-byte ranges of GB18030 for the
BMP; both are read here.
"""

import json
import os

TABLES = os.environ.get("QD_ICONV_LITE_TABLES", "/usr/share/nodejs/iconv-lite/encodings/tables")

# Pointer of the first four-byte code of U+10000 (0x90308130).
SUPPLEMENTARY_POINTER = 189000
# Four-byte codes of the BMP: 0x81308130 to 0x8431A439.
BMP_POINTERS = 39420


def read_cp936(path=None):
    """{code: code point} of CP936: codes 0x00 to 0x80 of one byte, the
    others of two (lead << 8 | trail)."""
    with open(path or os.path.join(TABLES, "cp936.json"), encoding="utf-8") as f:
        chunks = json.load(f)
    table = {}
    for chunk in chunks:
        addr = int(chunk[0], 16)
        last = None
        for part in chunk[1:]:
            if isinstance(part, str):
                for ch in part:
                    last = ord(ch)
                    table[addr] = last
                    addr += 1
            else:  # a run of `part` code points after the last one
                for _ in range(part):
                    last += 1
                    table[addr] = last
                    addr += 1
    for code, cp in table.items():
        if cp > 0xFFFF or 0xD800 <= cp <= 0xDFFF or 0x0FF0 < cp <= 0x0FFF:
            raise SystemExit(f"cp936.json: code {code:X} holds {cp:X}, a form this reader does not know")
    return table


def four_byte_bmp(path=None):
    """The code point of each four-byte pointer of the BMP, by the ranges."""
    with open(path or os.path.join(TABLES, "gb18030-ranges.json"), encoding="utf-8") as f:
        ranges = json.load(f)
    starts, cps = ranges["gbChars"], ranges["uChars"]
    out = []
    r = 0
    for pointer in range(BMP_POINTERS):
        while r + 1 < len(starts) and starts[r + 1] <= pointer:
            r += 1
        out.append(cps[r] + pointer - starts[r])
    return out


def four_bytes(pointer):
    """The four bytes of a GB18030 pointer."""
    b4 = pointer % 10
    pointer //= 10
    b3 = pointer % 126
    pointer //= 126
    b2 = pointer % 10
    b1 = pointer // 10
    return bytes([0x81 + b1, 0x30 + b2, 0x81 + b3, 0x30 + b4])
