# SPDX-License-Identifier: GPL-3.0-or-later
"""The string literals of a C++ source file, as the compiler sees them.

Comments, character literals and preprocessor lines other than their strings
are skipped; adjacent literals ("a" "b") are joined into one text, escapes
are decoded. Raw strings are read too. Enough of C++ for this project's
sources: a construct the reader does not know stops it with the file and line.
"""

import re

_SIMPLE_ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "0": "\0", "\\": "\\", '"': '"', "'": "'",
                   "a": "\a", "b": "\b", "f": "\f", "v": "\v", "?": "?"}
_IDENT = re.compile(r"[A-Za-z_][A-Za-z_0-9]*")
# A preprocessing number, with its digit separators (1'000).
_NUMBER = re.compile(r"\.?[0-9](?:[eEpP][+-]|[0-9A-Za-z_.']|'[0-9A-Za-z_])*")
_PREFIXES = ("u8R", "uR", "UR", "LR", "R", "u8", "u", "U", "L")


class SourceError(Exception):
    pass


def _decode_escapes(body, where):
    """Decodes the escapes of a literal's body (as UTF-8 bytes for \\x and octal)."""
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        if i + 1 >= len(body):
            raise SourceError("%s: backslash at the end of a literal" % where)
        e = body[i + 1]
        if e == "x":
            m = re.match(r"[0-9A-Fa-f]+", body[i + 2:])
            if not m:
                raise SourceError("%s: \\x without digits" % where)
            out.append(int(m.group(0), 16) & 0xFF)
            i += 2 + len(m.group(0))
        elif e in "01234567":
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
        elif e in _SIMPLE_ESCAPES:
            out += _SIMPLE_ESCAPES[e].encode("utf-8")
            i += 2
        else:
            raise SourceError("%s: unknown escape \\%s" % (where, e))
    return out.decode("utf-8")


def _closing_quote(text, i, where):
    """The index of the quote that closes the literal opened at text[i]."""
    quote = text[i]
    j = i + 1
    while j < len(text) and text[j] != quote:
        if text[j] == "\\":
            j += 1
        elif text[j] == "\n":
            raise SourceError("%s: line break in a literal" % where)
        j += 1
    if j >= len(text):
        raise SourceError("%s: unclosed literal" % where)
    return j


def string_literals(text, name="<source>"):
    """[(line, text)] of every string literal, adjacent ones joined."""
    result = []
    i = 0
    n = len(text)
    line = 1
    pending = None  # (line, [parts]) of literals not yet closed by a token

    def flush():
        nonlocal pending
        if pending:
            result.append((pending[0], "".join(pending[1])))
        pending = None

    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
            continue
        if c in " \t\r\f\v":
            i += 1
            continue
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            if j < 0:
                raise SourceError("%s:%d: unclosed comment" % (name, line))
            line += text.count("\n", i, j)
            i = j + 2
            continue
        m = _IDENT.match(text, i)
        if m:
            word = m.group(0)
            end = m.end()
            if word in ("u8", "u", "U", "L") and end < n and text[end] == "'":
                i = end  # prefix of a character literal
                continue
            if word in _PREFIXES and end < n and text[end] == '"':
                i = end  # the prefix belongs to the literal that follows
                if word.endswith("R"):
                    close = text.find("(", end)
                    delim = text[end + 1:close]
                    stop = text.find(")" + delim + '"', close)
                    if close < 0 or stop < 0:
                        raise SourceError("%s:%d: unclosed raw string" % (name, line))
                    body = text[close + 1:stop]
                    if pending is None:
                        pending = (line, [])
                    pending[1].append(body)
                    line += text.count("\n", i, stop)
                    i = stop + len(delim) + 2
                continue
            flush()
            i = end
            continue
        if c == '"':
            j = _closing_quote(text, i, "%s:%d" % (name, line))
            body = _decode_escapes(text[i + 1:j], "%s:%d" % (name, line))
            if pending is None:
                pending = (line, [])
            pending[1].append(body)
            i = j + 1
            continue
        m = _NUMBER.match(text, i)
        if m:
            flush()
            i = m.end()
            continue
        if c == "'":
            i = _closing_quote(text, i, "%s:%d" % (name, line)) + 1
            flush()
            continue
        flush()
        i += 1
    flush()
    return result
