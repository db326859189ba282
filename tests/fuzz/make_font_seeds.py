#!/usr/bin/env python3
"""Writes the font fuzzer's seeds into corpus/font: two tiny fonts of our own (TrueType outlines with a
kern table, and CFF outlines), so the fuzzer mutates a few hundred bytes rather than a real font's
megabyte. Needs fontTools (Debian: python3-fonttools); only to make the seeds again, never in CI."""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0, table__k_e_r_n

ORDER = [".notdef", "space", "A", "V", "g", "zero"]
CMAP = {0x20: "space", 0x41: "A", 0x56: "V", 0x67: "g", 0x30: "zero"}
ADVANCE = {".notdef": 500, "space": 250, "A": 600, "V": 600, "g": 520, "zero": 550}


def draw(pen, name):
    if name == "space":
        return
    if name == ".notdef":
        pen.moveTo((50, 0)); pen.lineTo((450, 0)); pen.lineTo((450, 700)); pen.lineTo((50, 700)); pen.closePath()
    elif name == "A":
        pen.moveTo((0, 0)); pen.lineTo((300, 700)); pen.lineTo((600, 0)); pen.lineTo((450, 0))
        pen.lineTo((300, 350)); pen.lineTo((150, 0)); pen.closePath()
    elif name == "V":
        pen.moveTo((0, 700)); pen.lineTo((150, 700)); pen.lineTo((300, 200)); pen.lineTo((450, 700))
        pen.lineTo((600, 700)); pen.lineTo((300, 0)); pen.closePath()
    elif name == "g":  # a descender, with curves
        pen.moveTo((260, -200)); pen.qCurveTo((480, -200), (480, 0))
        pen.lineTo((480, 500)); pen.lineTo((60, 500)); pen.lineTo((60, 100)); pen.lineTo((380, 100))
        pen.lineTo((380, -100)); pen.lineTo((100, -100)); pen.closePath()
    elif name == "zero":  # a counter: two contours
        pen.moveTo((50, 0)); pen.lineTo((500, 0)); pen.lineTo((500, 700)); pen.lineTo((50, 700)); pen.closePath()
        pen.moveTo((150, 100)); pen.lineTo((150, 600)); pen.lineTo((400, 600)); pen.lineTo((400, 100)); pen.closePath()


def build(cff):
    fb = FontBuilder(1000, isTTF=not cff)
    fb.setupGlyphOrder(ORDER)
    fb.setupCharacterMap(CMAP)
    if cff:
        charstrings = {}
        for name in ORDER:
            pen = T2CharStringPen(ADVANCE[name], None)
            draw(pen, name)
            charstrings[name] = pen.getCharString()
        fb.setupCFF("OutbreakSeed", {"FullName": "Outbreak Seed"}, charstrings, {})
    else:
        glyphs = {}
        for name in ORDER:
            pen = TTGlyphPen(None)
            draw(pen, name)
            glyphs[name] = pen.glyph()
        fb.setupGlyf(glyphs)
    metrics = {name: (ADVANCE[name], 0) for name in ORDER}
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Outbreak Seed", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    if not cff:
        kern = table__k_e_r_n()
        kern.version = 0
        sub = KernTable_format_0()
        sub.version, sub.coverage, sub.format = 0, 1, 0
        sub.kernTable = {("A", "V"): -80, ("V", "A"): -80}
        kern.kernTables = [sub]
        fb.font["kern"] = kern
    return fb.font


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "font")
    os.makedirs(out, exist_ok=True)
    build(False).save(os.path.join(out, "tiny.ttf"))
    build(True).save(os.path.join(out, "tiny.otf"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
