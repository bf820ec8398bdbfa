#!/usr/bin/python3
"""Subsets the fonts the web build ships to the characters the game can show.

The characters are every one in the bundled data's texts (JSON strings, HTML and text
documents) plus printable ASCII, for what the player types or the clock and numbers make.
Usage: subset-fonts.py ASSETS OUT-FOLDER FONT[#INDEX]...
"""
import json
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def used_characters(assets):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars |= set("\u00A0\u2026\u2013\u2014\u2018\u2019\u201C\u201D\u00B7\u2022\u00A9\u00AE")
    for root, _, files in os.walk(assets):
        for name in files:
            path = os.path.join(root, name)
            if name.endswith(".json"):
                with open(path, encoding="utf-8") as f:
                    try:
                        data = json.load(f)
                    except ValueError as e:
                        sys.exit(f"subset-fonts: {path} is not JSON ({e})")
                for s in strings(data):
                    chars |= set(s)
            elif name.endswith((".html", ".htm", ".txt", ".css")):
                with open(path, encoding="utf-8", errors="replace") as f:
                    chars |= set(f.read())
    return {c for c in chars if c.isprintable() or c in "\u200c\u200d"}


def main():
    assets, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    text = "".join(sorted(used_characters(assets)))
    options = subset.Options()
    options.layout_features = ["*"]  # shaping (Arabic joining, ligatures) needs them all
    options.name_IDs = ["*"]  # the family names the catalog matches on
    options.notdef_outline = True
    for font_arg in sys.argv[3:]:
        path, _, index = font_arg.partition("#")
        if index:
            font = TTCollection(path).fonts[int(index)]
        else:
            font = TTFont(path)
        subsetter = subset.Subsetter(options)
        subsetter.populate(text=text)
        subsetter.subset(font)
        family = font["name"].getDebugName(1) or os.path.basename(path)
        style = font["name"].getDebugName(2) or "Regular"
        name = (family + "-" + style).replace(" ", "") + ".ttf"
        font.save(os.path.join(out, name))


if __name__ == "__main__":
    main()
