#!/usr/bin/env python3
"""Reads a board with KiCad's own pcbnew module and prints what a change order may touch, one
line each, sorted: "footprint <reference>\t<value>\t<library id>", "pad <reference>-<number>\t<net>",
"track <net>\t<start>\t<end>" and "zone <net>\t<layer>"; with "--paths" after the board, the
footprints and pads by each footprint's sheet path (the "/<sheet uuid>/.../<symbol uuid>" that
ties it to its symbol's placement): "footprint <path>\t<reference>" and
"pad <path>\t<number>\t<net>"; with "--origin", the board's grid origin alone,
"grid_origin <x> <y>" in millimetres; with "--drawn", the board's own copper and texts in
millimetres, "track <net> <x1> <y1> <x2> <y2> <width> <layer>", "via <net> <x> <y> <size>
<drill> <top layer> <bottom layer>" and "text <text> <x> <y> <height> <angle> <layer>". Exit status 3 when the pcbnew module cannot be imported, 2 when
the board cannot be read."""

import sys

try:
    import pcbnew
except ImportError as e:
    print(f"pcbnew cannot be imported: {e}", file=sys.stderr)
    sys.exit(3)


def mm(value):
    return f"{pcbnew.ToMM(value):g}"


def drawn(board):
    lines = []
    for item in board.GetTracks():
        if isinstance(item, pcbnew.PCB_VIA):
            at = item.GetPosition()
            top, bottom = item.TopLayer(), item.BottomLayer()
            lines.append(f"via {item.GetNetname()} {mm(at.x)} {mm(at.y)} {mm(item.GetWidth())} "
                         f"{mm(item.GetDrillValue())} {board.GetLayerName(top)} {board.GetLayerName(bottom)}")
        else:
            a, b = item.GetStart(), item.GetEnd()
            lines.append(f"track {item.GetNetname()} {mm(a.x)} {mm(a.y)} {mm(b.x)} {mm(b.y)} "
                         f"{mm(item.GetWidth())} {item.GetLayerName()}")
    for item in board.GetDrawings():
        if isinstance(item, pcbnew.PCB_TEXT):
            at = item.GetTextPos()
            lines.append(f"text {item.GetText()} {mm(at.x)} {mm(at.y)} {mm(item.GetTextHeight())} "
                         f"{item.GetTextAngleDegrees():g} {item.GetLayerName()}")
    return lines


def main(path, paths=False, origin=False, items=False):
    try:
        board = pcbnew.LoadBoard(path)
    except Exception as e:  # pcbnew raises its parser's errors as plain exceptions
        print(f"{path}: {e}", file=sys.stderr)
        return 2
    if items:
        for line in sorted(drawn(board)):
            print(line)
        return 0
    if origin:
        at = board.GetDesignSettings().GetGridOrigin()
        print(f"grid_origin {mm(at.x)} {mm(at.y)}")
        return 0
    lines = []
    for footprint in board.GetFootprints():
        if paths:
            key, separator = footprint.GetPath().AsString(), "\t"
            lines.append(f"footprint {key}\t{footprint.GetReference()}")
        else:
            key, separator = footprint.GetReference(), "-"
            lines.append(f"footprint {key}\t{footprint.GetValue()}\t{footprint.GetFPID().GetUniStringLibId()}")
        for pad in footprint.Pads():
            lines.append(f"pad {key}{separator}{pad.GetNumber()}\t{pad.GetNetname()}")
    for track in [] if paths else board.GetTracks():
        lines.append(f"track {track.GetNetname()}\t{track.GetStart()}\t{track.GetEnd()}")
    for zone in [] if paths else board.Zones():
        lines.append(f"zone {zone.GetNetname()}\t{zone.GetLayerName()}")
    for line in sorted(lines):
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:] == ["--paths"], sys.argv[2:] == ["--origin"],
                  sys.argv[2:] == ["--drawn"]))
