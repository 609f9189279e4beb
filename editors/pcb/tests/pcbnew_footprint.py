#!/usr/bin/env python3
"""Reads a board with KiCad's own pcbnew module and prints what it holds of one footprint:
its library id on the first line, then one "<pad>\t<net>" line per pad. Exit status 3 when
the pcbnew module cannot be imported, 2 when the board or the footprint cannot be read."""

import sys

try:
    import pcbnew
except ImportError as e:
    print(f"pcbnew cannot be imported: {e}", file=sys.stderr)
    sys.exit(3)


def load_footprint(path, reference):
    """The board and its footprint of the reference; (None, None) with the reason on stderr."""
    try:
        board = pcbnew.LoadBoard(path)
    except Exception as e:  # pcbnew raises its parser's errors as plain exceptions
        print(f"{path}: {e}", file=sys.stderr)
        return None, None
    footprint = board.FindFootprintByReference(reference) if board else None
    if footprint is None:
        print(f"{path}: no footprint {reference}", file=sys.stderr)
    return board, footprint


def main(path, reference):
    board, footprint = load_footprint(path, reference)
    if footprint is None:
        return 2
    print(footprint.GetFPID().GetUniStringLibId())
    for pad in footprint.Pads():
        print(f"{pad.GetNumber()}\t{pad.GetNetname()}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
