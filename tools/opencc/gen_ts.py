#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Generates the window's translation sources under app/i18n/.

    gen_ts.py zh_CN [OUT]   the Simplified source file: every tr() text of
                            app/, as Qt's lupdate writes it (without source
                            locations, so moving code changes nothing)
    gen_ts.py zh_TW [OUT]   the Taiwan translation of every message of
    gen_ts.py zh_HK [OUT]   app/i18n/quadrelle_zh_CN.ts, converted with OpenCC
                            (s2twp, s2hk) and tools/opencc/overrides.tsv

A translation that keeps a Simplified-only character stops the generator:
overrides.tsv must say what it becomes. The build compiles the two translations to .qm files into the program
(app/CMakeLists.txt); the Simplified texts are the source language and need
none. The conversion rewrites only the <translation> of each message and the
language attribute, and OpenCC leaves ASCII alone, so XML escapes pass through
as they stand.

lupdate comes from Debian's qt6-l10n-tools: --lupdate PATH, or $LUPDATE, or
/usr/lib/qt6/bin/lupdate. OUT defaults to app/i18n/quadrelle_<language>.ts.
"""

import argparse
import os
import re
import shutil
import subprocess
import tempfile

import occ

I18N = os.path.join(occ.ROOT, "app", "i18n")
SOURCE_TS = os.path.join(I18N, "quadrelle_zh_CN.ts")
# The scripts from their one table, base/script_table.h: locale name → key
# ({"zh_CN": "simplified", "zh_TW": "tw", "zh_HK": "hk"}). The first entry is
# the source language.
SCRIPT_ENTRY = re.compile(r'^\s*\{TScript::\w+,\s*"(\w+)",\s*"(\w+)"', re.M)


def read_scripts():
    with open(os.path.join(occ.ROOT, "base", "script_table.h"), encoding="utf-8") as f:
        entries = [(locale, key) for key, locale in SCRIPT_ENTRY.findall(f.read())]
    if len(entries) < 2:
        occ.fail("base/script_table.h: no kScripts entries found")
    for locale, key in entries[1:]:
        if key not in occ.CONFIGS:
            occ.fail("tools/opencc/occ.py has no OpenCC configuration for %s (%s)" % (key, locale))
    return entries


SCRIPT_ENTRIES = read_scripts()
SOURCE_LANGUAGE = SCRIPT_ENTRIES[0][0]
SCRIPTS = dict(SCRIPT_ENTRIES[1:])

MESSAGE = re.compile(r"<message( [^>]*)?>.*?</message>", re.S)
SOURCE = re.compile(r"<source>(.*?)</source>", re.S)
TRANSLATION = re.compile(r"<translation[^>]*?(?:/>|>.*?</translation>)", re.S)


def find_lupdate(given):
    for candidate in (given, os.environ.get("LUPDATE"), "/usr/lib/qt6/bin/lupdate"):
        if candidate and os.path.exists(candidate):
            return candidate
    occ.fail("Qt 6's lupdate not found (Debian package qt6-l10n-tools; or --lupdate PATH)")


def write_source(out, lupdate):
    # A fresh file each time: lupdate merges into an existing one.
    with tempfile.TemporaryDirectory() as tmp:
        ts = os.path.join(tmp, "quadrelle_zh_CN.ts")
        # -I: the sources include their headers from the root; without them
        # lupdate takes a class of namespace qd for one of the global namespace.
        subprocess.run([lupdate, "-silent", "-locations", "none", "-no-obsolete", "-I", occ.ROOT,
                        "-source-language", "zh_CN", "-target-language", "zh_CN", os.path.join(occ.ROOT, "app"),
                        "-ts", ts],
                       check=True, stderr=subprocess.DEVNULL)
        shutil.copyfile(ts, out)


def write_translation(language, out):
    with open(SOURCE_TS, encoding="utf-8") as f:
        text = f.read()
    messages = list(MESSAGE.finditer(text))
    sources = []
    for m in messages:
        source = SOURCE.search(m.group(0))
        if not source:
            occ.fail("a message of %s has no <source>" % SOURCE_TS)
        sources.append(source.group(1))
    converted = occ.convert(sources, SCRIPTS[language], occ.load_overrides())
    # As for the core's texts: a translation that keeps a Simplified-only
    # character would show it in the Traditional window.
    leftover = occ.simplified_only()[SCRIPTS[language]]
    problems = ["%s: %s keeps %s" % (source, translated, "".join(sorted({c for c in translated if c in leftover})))
                for source, translated in zip(sources, converted) if any(c in leftover for c in translated)]
    if problems:
        occ.fail("Simplified-only characters left; correct them in overrides.tsv:\n  " + "\n  ".join(problems))

    parts = []
    last = 0
    for m, translated in zip(messages, converted):
        block = m.group(0)
        numerus = 'numerus="yes"' in (m.group(1) or "")
        body = "<numerusform>%s</numerusform>" % translated if numerus else translated
        new = "<translation>%s</translation>" % body
        if TRANSLATION.search(block):
            block = TRANSLATION.sub(lambda _: new, block, count=1)
        else:
            block = block.replace("</message>", "    %s\n    </message>" % new)
        parts.append(text[last:m.start()])
        parts.append(block)
        last = m.end()
    parts.append(text[last:])
    result = "".join(parts)
    result, n = re.subn(r'(<TS\b[^>]*?\s)language="zh_CN"', r'\1language="%s"' % language, result, count=1)
    if n != 1:
        occ.fail("%s has no language=\"zh_CN\" in its <TS> element" % SOURCE_TS)
    occ.write_text(out, result)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--lupdate")
    ap.add_argument("language", choices=[SOURCE_LANGUAGE] + list(SCRIPTS))
    ap.add_argument("out", nargs="?")
    args = ap.parse_args()
    out = args.out or os.path.join(I18N, "quadrelle_%s.ts" % args.language)
    if args.language == SOURCE_LANGUAGE:
        write_source(out, find_lupdate(args.lupdate))
    else:
        write_translation(args.language, out)


if __name__ == "__main__":
    main()
