#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads an SVG document on standard input with an XML parser and prints the
character data of each <text> element as one line, then, after a line
"--", the distinct fill colours of its runs. Exit 1 when the input is not a
well-formed SVG document."""

import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"

try:
    root = ET.fromstring(sys.stdin.buffer.read())
except ET.ParseError as e:
    sys.exit("not well-formed: %s" % e)
if root.tag != SVG + "svg":
    sys.exit("root element is %s, not svg" % root.tag)
for attr in ("width", "height", "viewBox"):
    if attr not in root.attrib:
        sys.exit("svg lacks %s" % attr)

fills = set()
out = []
for text in root.iter(SVG + "text"):
    out.append("".join(text.itertext()))
    for span in text.iter(SVG + "tspan"):
        fills.add(span.get("fill", "#000000"))
sys.stdout.write("\n".join(out) + "\n--\n" + " ".join(sorted(fills)) + "\n")
