#!/usr/bin/env python3
"""Reads a board with KiCad's own pcbnew module and prints each footprint's sheet path (the
"/<sheet uuid>/.../<symbol uuid>" that ties it to its symbol's placement) and reference, one
"<path>\t<reference>" line each, sorted. Exit status 3 when the pcbnew module cannot be
imported, 2 when the board cannot be read."""

import sys

try:
    import pcbnew
except ImportError as e:
    print(f"pcbnew cannot be imported: {e}", file=sys.stderr)
    sys.exit(3)


def main(path):
    try:
        board = pcbnew.LoadBoard(path)
    except Exception as e:  # pcbnew raises its parser's errors as plain exceptions
        print(f"{path}: {e}", file=sys.stderr)
        return 2
    lines = [f"{footprint.GetPath().AsString()}\t{footprint.GetReference()}" for footprint in board.GetFootprints()]
    for line in sorted(lines):
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
