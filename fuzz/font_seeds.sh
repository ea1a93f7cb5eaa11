#!/usr/bin/env bash
# Writes the seeds of fuzz_font into the folder given: small subsets of fonts
# that Debian installs, as TrueType, OpenType (CFF), WOFF, WOFF2 and a
# TrueType collection. They are made at run time rather than kept in the tree
# because these fonts' licences ask that changed copies be renamed.
set -euo pipefail
out=$1
mkdir -p "$out"
# Debian's Python, which has the fontTools package (python3-fonttools).
/usr/bin/python3 - "$out" <<'PY'
import logging, os, sys
from fontTools import subset
from fontTools.ttLib import TTFont, TTCollection

logging.disable(logging.WARNING)  # the subsetter's notes on tables it drops
out = sys.argv[1]
text = "Hag?09 éß"

def small(path, flavor=None):
    opts = subset.Options()
    opts.flavor = flavor
    font = TTFont(path)
    sub = subset.Subsetter(opts)
    sub.populate(text=text)
    sub.subset(font)
    font.flavor = flavor
    return font

sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
cff = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"
made = []
def save(name, make):
    try:
        make(os.path.join(out, name))
        made.append(name)
    except Exception as e:  # a missing font or codec leaves its seed out
        print(f"font seeds: {name} left out: {e}", file=sys.stderr)

save("sans.ttf", lambda p: small(sans).save(p))
save("nimbus.otf", lambda p: small(cff).save(p))
save("sans.woff", lambda p: small(sans, "woff").save(p))
save("mono.woff2", lambda p: small(mono, "woff2").save(p))
def collection(p):
    c = TTCollection()
    c.fonts = [small(sans), small(mono)]
    c.save(p)
save("pair.ttc", collection)
if not made:
    sys.exit("font seeds: no font could be read")
PY
