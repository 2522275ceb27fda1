#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Where glibc's converters differ from the published GBK and GB18030 tables.

Run once by hand (on Debian 12, glibc 2.36) to write glibc_differences.txt,
the second input of gen_gbk_table.py: the files this system wrote were
converted by glibc's iconv, so the table keeps converting exactly as that
did. Compares, code by code:
  R  two-byte codes as glibc's GB18030 reads them, against CP936;
  W  BMP code points as glibc's GBK writes them, against CP936;
  F  four-byte GB18030 codes of the BMP as glibc reads them, against the
     published GB18030 ranges;
  D  supplementary code points glibc's GBK drops (writes as nothing);
and checks that glibc reads the supplementary four-byte codes linearly.

    python3 tools/gbk/glibc_differences.py > tools/gbk/glibc_differences.txt
"""

import ctypes
import ctypes.util
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gbk_sources  # noqa: E402

libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t),
                       ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)]


class Converter:
    def __init__(self, to, frm):
        self.cd = libc.iconv_open(to.encode(), frm.encode())
        if self.cd in (None, ctypes.c_void_p(-1).value):
            raise SystemExit(f"iconv cannot convert {frm} to {to}")
        self.out = ctypes.create_string_buffer(64)

    def whole(self, data):
        """The conversion of all of `data`, or None when iconv refuses it."""
        libc.iconv(self.cd, None, None, None, None)
        inbuf = ctypes.create_string_buffer(data, len(data))
        inptr = ctypes.c_char_p(ctypes.addressof(inbuf))
        inleft = ctypes.c_size_t(len(data))
        outptr = ctypes.c_char_p(ctypes.addressof(self.out))
        outleft = ctypes.c_size_t(len(self.out))
        r = libc.iconv(self.cd, ctypes.byref(inptr), ctypes.byref(inleft), ctypes.byref(outptr),
                       ctypes.byref(outleft))
        if r == ctypes.c_size_t(-1).value or inleft.value != 0:
            return None
        return self.out.raw[:len(self.out) - outleft.value]


def code_point(utf32):
    return None if utf32 is None or len(utf32) != 4 else int.from_bytes(utf32, "little")


def runs(kind, pairs, key_format):
    """Lines "KIND first last value" for runs of keys that step by one with
    values that step by one too (or stay none, '-')."""
    lines = []
    i = 0
    while i < len(pairs):
        j = i
        while (j + 1 < len(pairs) and pairs[j + 1][0] == pairs[j][0] + 1 and
               (pairs[j + 1][1] is None) == (pairs[i][1] is None) and
               (pairs[i][1] is None or pairs[j + 1][1] == pairs[j][1] + 1)):
            j += 1
        value = "-" if pairs[i][1] is None else f"{pairs[i][1]:04X}"
        lines.append(f"{kind} {key_format(pairs[i][0])} {key_format(pairs[j][0])} {value}")
        i = j + 1
    return lines


def main():
    cp936 = gbk_sources.read_cp936()
    ranges = gbk_sources.four_byte_bmp()
    reader = Converter("UTF-32LE", "GB18030")
    writer = Converter("GBK", "UTF-32LE")
    lines = []

    read = []
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0x100):
            code = lead << 8 | trail
            got = code_point(reader.whole(bytes([lead, trail])))
            if got != cp936.get(code):
                read.append((code, got))
    lines += runs("R", read, lambda code: f"{code:04X}")

    written = {cp: code for code, cp in cp936.items() if code >= 0x80}
    for cp in range(0x80, 0x10000):
        if 0xD800 <= cp <= 0xDFFF:
            continue
        out = writer.whole(cp.to_bytes(4, "little"))
        got = None if out is None else int.from_bytes(out, "big")
        if out == b"":
            raise SystemExit(f"glibc drops U+{cp:04X}: not foreseen")
        if got != written.get(cp):
            lines.append(f"W {cp:04X} {cp:04X} {'-' if got is None else f'{got:X}'}")

    four = []
    for pointer, want in enumerate(ranges):
        got = code_point(reader.whole(gbk_sources.four_bytes(pointer)))
        if got != want:
            four.append((pointer, got))
    lines += runs("F", four, str)

    dropped = []
    for cp in range(0x10000, 0x110000):
        out = writer.whole(cp.to_bytes(4, "little"))
        if out == b"":
            dropped.append(cp)
        elif out is not None:
            raise SystemExit(f"glibc writes U+{cp:X} in GBK: not foreseen")
        if cp % 0x1000 == 0 or cp in (0x10FFFF,):
            b = gbk_sources.four_bytes(gbk_sources.SUPPLEMENTARY_POINTER + cp - 0x10000)
            if code_point(reader.whole(b)) != cp:
                raise SystemExit(f"glibc does not read U+{cp:X} from {b.hex()}")
    start = None
    for i, cp in enumerate(dropped):
        if start is None:
            start = cp
        if i + 1 == len(dropped) or dropped[i + 1] != cp + 1:
            lines.append(f"D {start:04X} {cp:04X} -")
            start = None

    print("# Where glibc 2.36's GBK and GB18030 converters differ from CP936 and")
    print("# the GB18030 ranges; written by glibc_differences.py, read by")
    print("# gen_gbk_table.py. Each line: KIND FIRST LAST VALUE, the keys FIRST to")
    print("# LAST giving VALUE, VALUE + 1, ... ('-': none). R: two-byte codes as")
    print("# read; W: code points as written in GBK; F: four-byte pointers as read;")
    print("# D: code points written as nothing.")
    for line in lines:
        print(line)


if __name__ == "__main__":
    main()
