#!/usr/bin/env python3
"""Reads a board with KiCad's own pcbnew module and prints, for each track, its net's number
and the net's name as KiCad shows it to its user (the track's description in the editor),
one JSON list [number, name] a line. Exit status 3 when the pcbnew module cannot be
imported, 2 when the board cannot be read."""

import json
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
    for track in board.GetTracks():
        # "Track [<net>] on <layer>, length ..."
        text = track.GetSelectMenuText(pcbnew.EDA_UNITS_MILLIMETRES)
        shown = text[text.index("[") + 1:text.rindex("] on ")]
        print(json.dumps([track.GetNetCode(), shown]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
