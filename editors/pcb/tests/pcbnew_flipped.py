#!/usr/bin/env python3
"""Prints what KiCad's own pcbnew module makes of one footprint of a board: its layer, then
each pad ("<number> <x> <y> <angle> <layers>") and each drawing ("<layer> <start> <end>"), sorted,
positions in micrometres on the board. Given a library folder and a footprint name as well,
it prints instead the library's footprint as pcbnew itself puts it in the board footprint's
place (moved there, flipped to its side, turned as it is). Exit status 3 when the pcbnew module
cannot be imported, 2 when the board, the footprint or the library's footprint cannot be read."""

import sys

# Exits with status 3 when pcbnew cannot be imported.
from pcbnew_footprint import load_footprint, pcbnew


def um(point):
    return f"{round(point.x / 1000)} {round(point.y / 1000)}"


def describe(board, footprint):
    lines = [board.GetLayerName(footprint.GetLayer())]
    pads = []
    for pad in footprint.Pads():
        layers = ",".join(sorted(board.GetLayerName(l) for l in pad.GetLayerSet().Seq()))
        angle = round(pad.GetOrientation() / 10.0) % 360
        pads.append(f"pad {pad.GetNumber()} {um(pad.GetPosition())} {angle} {layers}")
    drawings = []
    for item in footprint.GraphicalItems():
        if item.GetClass() in ("MGRAPHIC", "FP_SHAPE"):
            drawings.append(f"{board.GetLayerName(item.GetLayer())} {um(item.GetStart())} {um(item.GetEnd())}")
    reference = footprint.Reference()
    texts = [f"text {board.GetLayerName(reference.GetLayer())} mirrored={reference.IsMirrored()} "
             f"angle={round(reference.GetTextAngle() / 10.0) % 360} at {um(reference.GetPosition())}"]
    return lines + sorted(pads) + sorted(drawings) + texts


def main(argv):
    board, footprint = load_footprint(argv[1], argv[2])
    if footprint is None:
        return 2
    if len(argv) > 4:
        new = pcbnew.FootprintLoad(argv[3], argv[4])
        if new is None:
            print(f"{argv[3]}: no footprint {argv[4]}", file=sys.stderr)
            return 2
        board.Add(new)
        new.SetPosition(footprint.GetPosition())
        if new.GetLayer() != footprint.GetLayer():
            new.Flip(new.GetPosition(), False)
        if new.GetOrientation() != footprint.GetOrientation():
            new.SetOrientation(footprint.GetOrientation())
        footprint = new
    print("\n".join(describe(board, footprint)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
