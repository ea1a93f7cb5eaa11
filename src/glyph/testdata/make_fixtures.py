#!/usr/bin/python3
"""Builds the small font fixtures of the glyph tests (needs python3-fonttools).

  three.ttc     three faces: "Fixture Sans" Regular, a face with no family
                name, "Fixture Sans" Bold
  sort.ttc      "Sorty" Italic, "Sorty" with no style record, "Sorty" Bold
                and "sorty" Bold, in that order
  blank.ttf     maps A, a, 0 and . to glyphs without outlines
  huge.ttf      draws A as a box 32 ems a side, past what any sound font
                holds; a, 0 and . are plain
  names-*.ttf   family and style in several name records: the reading comes
                from Windows US English (win), else any Windows record, else
                Unicode (uni), else Mac Roman (mac); jp has only a Japanese
                Mac record and so no name we read

Run it from this folder; the output is committed next to it.
"""
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.ttCollection import TTCollection

CHARS = {"A": 0x41, "a": 0x61, "zero": 0x30, "period": 0x2E}


def box(pen, x0, y0, x1, y1):
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()


def build(names, inked=True, name_records=None, boxes={}):
    fb = FontBuilder(1000, isTTF=True)
    order = [".notdef"] + list(CHARS)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(dict((cp, g) for g, cp in CHARS.items()))
    glyphs = {}
    for g in order:
        pen = TTGlyphPen(None)
        if inked and g != ".notdef":
            box(pen, *boxes.get(g, (100, 0, 500, 700)))
        glyphs[g] = pen.glyph()
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(dict((g, (600, 100)) for g in order))
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable(names)
    fb.setupOS2()
    fb.setupPost()
    font = fb.font
    if name_records is not None:
        table = font["name"]
        table.names = []
        for (nid, pid, eid, lid, text) in name_records:
            table.setName(text, nid, pid, eid, lid)
    return font


def main():
    regular = build({"familyName": "Fixture Sans", "styleName": "Regular"})
    nameless = build({"familyName": "Fixture Sans", "styleName": "Italic"})
    nameless["name"].removeNames(nameID=1)
    nameless["name"].removeNames(nameID=16)
    bold = build({"familyName": "Fixture Sans", "styleName": "Bold"})
    ttc = TTCollection()
    ttc.fonts = [regular, nameless, bold]
    ttc.save("three.ttc")

    styleless = build({"familyName": "Sorty", "styleName": "Regular"})
    styleless["name"].removeNames(nameID=2)
    styleless["name"].removeNames(nameID=17)
    sort = TTCollection()
    sort.fonts = [build({"familyName": "Sorty", "styleName": "Italic"}), styleless,
                  build({"familyName": "Sorty", "styleName": "Bold"}),
                  build({"familyName": "sorty", "styleName": "Bold"})]
    sort.save("sort.ttc")

    build({"familyName": "Fixture Blank", "styleName": "Regular"}, inked=False).save("blank.ttf")
    build({"familyName": "Fixture Huge", "styleName": "Regular"},
          boxes={"A": (0, 0, 32000, 32000)}).save("huge.ttf")

    sets = {
        "win": [(1, 3, 1, 0x407, "Festschrift"), (2, 3, 1, 0x407, "Fett"),
                (1, 3, 1, 0x409, "Fixture Win"), (2, 3, 1, 0x409, "Bold"),
                (1, 0, 3, 0, "Fixture Uni"), (1, 1, 0, 0, "Fixture Mac")],
        "uni": [(1, 0, 3, 0, "Fixture \U0001D4D5ancy"), (2, 0, 3, 0, "Bold"),
                (1, 1, 0, 0, "Fixture Mac")],
        "mac": [(1, 1, 0, 0, "Fixture Mac\u00e9"), (2, 1, 0, 0, "Mac Style")],
        "jp": [(1, 1, 1, 11, "Fixture JP"), (2, 1, 1, 11, "Regular")],
    }
    for tag, records in sets.items():
        build({"familyName": "x", "styleName": "y"}, name_records=records).save("names-%s.ttf" % tag)

if __name__ == "__main__":
    main()
