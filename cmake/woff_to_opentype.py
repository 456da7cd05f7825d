"""Writes a WOFF font as a plain OpenType file: FreeType reads WOFF, Windows' font loader does not."""
import sys

from fontTools.ttLib import TTFont

source, target = sys.argv[1], sys.argv[2]
font = TTFont(source)
if font.flavor is None:
    sys.exit(f"{source}: not a WOFF font")
font.flavor = None
font.save(target)
