# SPDX-License-Identifier: GPL-3.0-or-later

"""Compact forms of the generated tables, as base/packed_table.h reads them.

The tables are written so that gzip (the web edition's download) compresses
them well and the program unpacks them once, at their first use:

- code-point pairs sorted by the first: per pair the first less the one
  before it, then the second less the first (zigzag: 2n, or -2n-1 below 0),
  each an unsigned LEB128 number;
- texts with Simplified, Taiwan and Hong Kong forms, by column: every
  Simplified form, then every Taiwan form, then every Hong Kong form, each
  ended by a NUL. A Simplified form opens with one byte, 1 + the bytes it
  shares with the one before it, followed by the rest. A Taiwan form is
  written against the Simplified one and a Hong Kong form against the
  Taiwan one: empty when the same, else SAME for each character that stays,
  or WHOLE and the form when the counts of characters differ;
- texts looked up by a hash of their Simplified form, which the caller
  already holds (the program's own fixed texts): the 64-bit FNV-1a hash of
  each Simplified form's UTF-8 bytes, sorted, and apart from them, in that
  order, every Taiwan form written against the Simplified one and then every
  Hong Kong form against the Taiwan one, as above;
- the Taiwan and Hong Kong forms alone, for a reader that has the
  Simplified ones from elsewhere in the same order (the web module's place
  names): every Taiwan form, then every Hong Kong form, as above.

Only the Python standard library is used.
"""

SAME = "\x01"
WHOLE = "\x02"
MAX_SHARED = 126  # bytes a Simplified form takes from the one before it


def leb128(n):
    out = bytearray()
    while True:
        b = n & 0x7F
        n >>= 7
        if n:
            out.append(b | 0x80)
        else:
            out.append(b)
            return bytes(out)


def pack_pairs(pairs):
    """Bytes of code-point pairs [(first, second)] sorted by first."""
    out = bytearray()
    before = 0
    for first, second in pairs:
        if first <= before and out:
            raise SystemExit("pairs not sorted at U+%04X" % first)
        d = second - first
        out += leb128(first - before) + leb128(2 * d if d >= 0 else -2 * d - 1)
        before = first
    return bytes(out)


def c_byte_lines(data, per_line=24, indent="    "):
    """Lines of a C++ initialiser of bytes, in decimal."""
    lines = []
    for i in range(0, len(data), per_line):
        lines.append(indent + ",".join(str(b) for b in data[i:i + per_line]) + ",")
    return lines


def _against(base, form):
    if form == base:
        return ""
    if len(form) != len(base):
        return WHOLE + form
    return "".join(SAME if a == b else b for a, b in zip(base, form))


def _shared_bytes(before, text):
    n = 0
    for a, b in zip(before, text):
        if a != b or n + len(a.encode("utf-8")) > MAX_SHARED:
            break
        n += len(a.encode("utf-8"))
    return n


def pack_forms(rows):
    """The text of rows [(simplified, taiwan, hong_kong)] sorted by the
    UTF-8 bytes of the Simplified form, each Simplified form once."""
    simplified, taiwan, hong_kong = [], [], []
    before = ""
    for simp, tw, hk in rows:
        for form in (simp, tw, hk):
            if any(c in form for c in "\0" + SAME + WHOLE):
                raise SystemExit("a text holds a NUL or a byte 1 or 2: %r" % simp)
        if not simp or (before and before.encode("utf-8") >= simp.encode("utf-8")):
            raise SystemExit("texts empty, repeated or not sorted at %r" % simp)
        shared = _shared_bytes(before, simp)
        simplified.append(chr(1 + shared) + simp.encode("utf-8")[shared:].decode("utf-8"))
        taiwan.append(_against(simp, tw))
        hong_kong.append(_against(tw, hk))
        before = simp
    return "".join(f + "\0" for f in simplified + taiwan + hong_kong)


def text_hash(text):
    """The 64-bit FNV-1a hash of a text's UTF-8 bytes (base/packed_table.h)."""
    h = 0xCBF29CE484222325
    for b in text.encode("utf-8"):
        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def pack_hashed_forms(rows):
    """(hashes, text) of rows [(simplified, taiwan, hong_kong)]: the rows in
    the order of their Simplified forms' hashes, which must all differ."""
    rows = sorted(rows, key=lambda r: text_hash(r[0]))
    hashes = [text_hash(r[0]) for r in rows]
    if len(set(hashes)) != len(hashes):
        raise SystemExit("two texts share a hash")
    return hashes, pack_traditional(rows)


def pack_traditional(rows):
    """The text of the Taiwan and Hong Kong forms of rows [(simplified,
    taiwan, hong_kong)] in their order, each ended by a NUL: the Simplified
    forms are the reader's own."""
    taiwan, hong_kong = [], []
    for simp, tw, hk in rows:
        for form in (simp, tw, hk):
            if any(c in form for c in "\0" + SAME + WHOLE):
                raise SystemExit("a text holds a NUL or a byte 1 or 2: %r" % simp)
        taiwan.append(_against(simp, tw))
        hong_kong.append(_against(tw, hk))
    return "".join(f + "\0" for f in taiwan + hong_kong)
