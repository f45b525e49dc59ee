#!/usr/bin/env python3
"""Writes TovikMarks-Regular.ttf: the marks the program's texts use that the system's text
fonts may lack, drawn as plain shapes. Today one: U+23F8 DOUBLE VERTICAL BAR (the pause mark
of the what-you-said view). Run with fontTools installed, in this folder: python3 make_marks_font.py"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

EM = 1000


def bars():
    # Two upright bars, as tall as a capital letter, standing on the baseline.
    pen = TTGlyphPen(None)
    for left in (170, 470):
        pen.moveTo((left, 0))
        pen.lineTo((left, 700))
        pen.lineTo((left + 160, 700))
        pen.lineTo((left + 160, 0))
        pen.closePath()
    return pen.glyph()


def empty():
    return TTGlyphPen(None).glyph()


def main(out):
    fb = FontBuilder(EM, isTTF=True)
    order = [".notdef", "space", "pause"]
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x20: "space", 0x23F8: "pause"})
    fb.setupGlyf({".notdef": empty(), "space": empty(), "pause": bars()})
    fb.setupHorizontalMetrics({".notdef": (500, 0), "space": (250, 0), "pause": (800, 170)})
    fb.setupHorizontalHeader(ascent=900, descent=-250)
    fb.setupNameTable({"familyName": "Tovik Marks", "styleName": "Regular", "uniqueFontIdentifier": "TovikMarks-Regular",
                       "fullName": "Tovik Marks Regular", "psName": "TovikMarks-Regular", "version": "Version 1.000"})
    fb.setupOS2(sTypoAscender=900, sTypoDescender=-250, usWinAscent=900, usWinDescent=250, sCapHeight=700, sxHeight=500)
    fb.setupPost()
    fb.save(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "TovikMarks-Regular.ttf")
