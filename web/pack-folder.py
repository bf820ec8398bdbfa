#!/usr/bin/python3
"""Packs the files of one folder into one download the page fetches while the game starts: the
files end to end in PACK, and INDEX names each with its length, in the same order.

Usage: pack-folder.py FOLDER PACK INDEX
"""
import json
import os
import sys


def main():
    folder, pack, index = sys.argv[1:4]
    names = sorted(n for n in os.listdir(folder)
                   if os.path.isfile(os.path.join(folder, n)) and not n.startswith("."))
    files = []
    # Written beside the target and renamed, so that a failed run leaves no half pack behind.
    with open(pack + ".tmp", "wb") as out:
        for name in names:
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
            out.write(data)
            files.append({"name": name, "size": len(data)})
    with open(index + ".tmp", "w") as out:
        json.dump({"files": files}, out, indent=0)
    os.replace(pack + ".tmp", pack)
    os.replace(index + ".tmp", index)


if __name__ == "__main__":
    main()
