# SPDX-License-Identifier: GPL-3.0-or-later
"""Shared parts of the OpenCC generators: the conversion of Simplified texts to
the Taiwan and Hong Kong forms with the hand corrections of overrides.tsv, the
dictionaries of Debian's OpenCC data as text, and C++ literals.

Only the Python standard library and Debian's `opencc` package (the programs
`opencc` and `opencc_dict`, the data under /usr/share/opencc) are used.
"""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
OVERRIDES = os.path.join(HERE, "overrides.tsv")
OPENCC_DATA = "/usr/share/opencc"

# The forms, in the column order of overrides.tsv and of the tables.
SCRIPTS = ("tw", "hk")
CONFIGS = {"tw": "s2twp.json", "hk": "s2hk.json"}

# Line breaks and other control characters travel through opencc as
# private-use characters, so that one text stays one line; the overrides
# take the private-use characters from U+E000 on.
_CONTROL_BASE = 0xF700
_OVERRIDE_BASE = 0xE000


def fail(message):
    sys.exit("%s: %s" % (os.path.basename(sys.argv[0]), message))


def need_program(name):
    path = shutil.which(name)
    if not path:
        fail("%s is not installed (Debian package opencc; scripts/setup.sh installs it)" % name)
    return path


def load_overrides(path=OVERRIDES):
    """[(simplified, {"tw": text, "hk": text})], longest simplified first.

    A line is "simplified<TAB>taiwan[<TAB>hong kong]"; the Hong Kong column
    defaults to the Taiwan one. '#' starts a comment line.
    """
    rows = []
    seen = set()
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) not in (2, 3) or not all(cols):
                fail("%s:%d: want simplified<TAB>taiwan[<TAB>hong kong]" % (path, number))
            if cols[0] in seen:
                fail("%s:%d: %s is listed twice" % (path, number, cols[0]))
            seen.add(cols[0])
            tw = cols[1]
            hk = cols[2] if len(cols) == 3 else tw
            rows.append((cols[0], {"tw": tw, "hk": hk}))
    # Longest first, so that 神后 is taken before 后; ties by text for
    # determinism.
    rows.sort(key=lambda r: (-len(r[0]), r[0]))
    if len(rows) > 0x1000:
        fail("too many overrides for the private-use range")
    return rows


def _protect(text, overrides):
    """The text with every override phrase replaced by its placeholder, and
    control characters by theirs."""
    out = []
    i = 0
    while i < len(text):
        for n, (simp, _) in enumerate(overrides):
            if text.startswith(simp, i):
                out.append(chr(_OVERRIDE_BASE + n))
                i += len(simp)
                break
        else:
            c = text[i]
            if ord(c) < 0x20 or 0xE000 <= ord(c) <= 0xF8FF:
                if ord(c) >= 0x20:
                    fail("text holds a private-use character: %r" % text)
                out.append(chr(_CONTROL_BASE + ord(c)))
            else:
                out.append(c)
            i += 1
    return "".join(out)


def _restore(text, overrides, script):
    out = []
    for c in text:
        o = ord(c)
        if _OVERRIDE_BASE <= o < _OVERRIDE_BASE + len(overrides):
            out.append(overrides[o - _OVERRIDE_BASE][1][script])
        elif _CONTROL_BASE <= o < _CONTROL_BASE + 0x20:
            out.append(chr(o - _CONTROL_BASE))
        else:
            out.append(c)
    return "".join(out)


def convert(texts, script, overrides):
    """The texts in the form `script` ("tw" or "hk"), in the same order.

    OpenCC converts each text as a whole (its phrase tables see the words
    around a character); the override phrases are set aside before and put
    back in their corrected form after.
    """
    if not texts:
        return []
    opencc = need_program("opencc")
    protected = [_protect(t, overrides) for t in texts]
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.txt")
        dst = os.path.join(tmp, "out.txt")
        with open(src, "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(protected) + "\n")
        subprocess.run([opencc, "-c", CONFIGS[script], "-i", src, "-o", dst], check=True)
        with open(dst, encoding="utf-8", newline="\n") as f:
            lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if len(lines) != len(texts):
        fail("opencc answered %d lines for %d texts" % (len(lines), len(texts)))
    return [_restore(line, overrides, script) for line in lines]


def read_dictionary(name):
    """An OpenCC dictionary of /usr/share/opencc as {key: [values]}."""
    need_program("opencc_dict")
    path = os.path.join(OPENCC_DATA, name + ".ocd2")
    if not os.path.exists(path):
        fail("%s is missing (Debian package libopencc-data)" % path)
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, name + ".txt")
        subprocess.run(["opencc_dict", "-i", path, "-o", out, "-f", "ocd2", "-t", "text"], check=True)
        entries = {}
        with open(out, encoding="utf-8") as f:
            for line in f:
                key, _, values = line.rstrip("\n").partition("\t")
                entries[key] = values.split(" ")
    return entries


def simplified_only():
    """{script: characters} that must not stand in a text of that form: those
    OpenCC's Simplified→Traditional character table always changes, less the
    regional forms the script's variant table writes (Hong Kong writes 户
    and 温, which the character table changes)."""
    table = read_dictionary("STCharacters")
    changed = {k for k, v in table.items() if len(k) == 1 and k not in v}
    result = {}
    for script, variants in (("tw", "TWVariants"), ("hk", "HKVariants")):
        regional = {c for v in read_dictionary(variants).values() for c in v}
        result[script] = changed - regional
    return result


def stop_on_simplified_only(texts, forms, corrections_file):
    """Stops when a converted text (forms: {script: [text]}, in the order of
    `texts`) still holds a character its script never writes."""
    leftover = simplified_only()
    problems = []
    for i, text in enumerate(texts):
        for s in SCRIPTS:
            left = sorted({c for c in forms[s][i] if c in leftover[s]})
            if left:
                problems.append("%s (%s): %s keeps %s" % (text, s, forms[s][i], "".join(left)))
    if problems:
        fail("Simplified-only characters left; correct them in %s:\n  %s" %
             (corrections_file, "\n  ".join(problems)))


def opencc_version():
    """The version of Debian's OpenCC data, for the banners."""
    try:
        out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libopencc-data"],
                             capture_output=True, text=True, check=True).stdout
        return out.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def cpp_literal(text):
    """A C++ string literal of a UTF-8 text."""
    out = ['"']
    for c in text:
        if c == '"':
            out.append('\\"')
        elif c == "\\":
            out.append("\\\\")
        elif c == "\r":
            out.append("\\r")
        elif c == "\n":
            out.append("\\n")
        elif c == "\t":
            out.append("\\t")
        elif ord(c) < 0x20 or ord(c) == 0x7F:
            out.append("\\%03o" % ord(c))
        else:
            out.append(c)
    out.append('"')
    return "".join(out)


def packed_literal_lines(packed, indent="    "):
    """Lines of C++ string literals spelling `packed` (tools/packing.py's
    pack_forms), an entry a literal: its NUL spelt out and the literal split
    there, since "\\0" ahead of a digit would be read as an octal escape."""
    entries = packed.split("\0")[:-1]
    return [indent + cpp_literal(e)[:-1] + '\\0"' for e in entries]


def write_text(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
