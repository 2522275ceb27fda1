#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every Chinese text of the window follows the script chosen.

A string literal of app/*.cpp holding an ideograph is shown in the script
only when it is one of the window's translated texts (a source of
app/i18n/quadrelle_zh_CN.ts, made from its tr() calls) or one of the core's
fixed texts that CoreText looks up (the table's texts, listed in
tests/fixtures/localized_texts.txt, or a text the table leaves alone because
every script writes it alike). Any other is a
text written in Simplified only, unless listed below with the reason it is
not shown as the program's own.

    check_window_texts.py ROOT
"""

import html
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "opencc"))
from cpp_strings import SourceError, string_literals  # noqa: E402

# Literals that are no text of the program in a script.
NOT_SHOWN = {
    "宋体": "a font family's name, mapped to an installed face",
    "简体": "each script named in its own characters in the setting 文字",
    "繁體（台灣）": "each script named in its own characters in the setting 文字",
    "繁體（香港）": "each script named in its own characters in the setting 文字",
    "欧阳明月 农闰2004-05-01 09:30": "a case line measured for the tree's width, never shown",
    "新宋体": "a font family's name",
    "仿宋": "a font family's name",
    "楷体": "a font family's name",
    "黑体": "a font family's name",
    "微软雅黑": "a font family's name",
    "新細明體": "a font family's name (Windows' Ming face of Taiwan)",
    "細明體": "a font family's name (Windows' Ming face of Taiwan)",
    "細明體_HKSCS": "a font family's name (Windows' Ming face of Hong Kong)",
}
NOT_SHOWN_FILES = {
    "treecontent_tables.cpp": "the reference list of surnames the tree sorts by",
}

IDEOGRAPH = re.compile(r"[\u3400-\u9fff]")
SOURCE = re.compile(r"<source>(.*?)</source>", re.S)
CPP_LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')


def ts_sources(root):
    with open(os.path.join(root, "app", "i18n", "quadrelle_zh_CN.ts"), encoding="utf-8") as f:
        text = f.read()
    # lupdate writes a carriage return as <byte value="xd"/>.
    return {html.unescape(s.replace('<byte value="xd"/>', "\r")) for s in SOURCE.findall(text)}


def core_texts(root):
    """The Simplified texts of the core's table, and the core's literals
    that every script writes alike (not in the table, found by CoreText as
    they are)."""
    texts = set()
    with open(os.path.join(root, "tests", "fixtures", "localized_texts.txt"), encoding="utf-8") as f:
        for line in f:
            if not line.startswith("#") and "\t" in line:
                simplified = line.split("\t")[1]
                texts.add(re.sub(r"\\(.)", lambda m: {"t": "\t", "r": "\r", "n": "\n"}.get(m.group(1), m.group(1)),
                                 simplified))
    for folder in ("engine", "calendar", "store"):
        base = os.path.join(root, folder)
        for name in sorted(os.listdir(base)):
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(base, name), encoding="utf-8") as f:
                    texts.update(t for _, t in string_literals(f.read(), name))
    return texts


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    known = ts_sources(root) | core_texts(root) | set(NOT_SHOWN)
    problems = []
    app = os.path.join(root, "app")
    for name in sorted(os.listdir(app)):
        if not name.endswith((".cpp", ".h")) or name in NOT_SHOWN_FILES:
            continue
        with open(os.path.join(app, name), encoding="utf-8") as f:
            try:
                literals = string_literals(f.read(), name)
            except SourceError as e:
                sys.exit(str(e))
        for line, text in literals:
            if IDEOGRAPH.search(text) and text not in known:
                problems.append("app/%s:%d: %s" % (name, line, text[:60]))
    if problems:
        print("Texts of the window in Simplified only (wrap them in tr(), or pass a core text "
              "through CoreText):\n  " + "\n  ".join(problems))
        return 1
    print("every Chinese text of app/ follows the script")
    return 0


if __name__ == "__main__":
    sys.exit(main())
