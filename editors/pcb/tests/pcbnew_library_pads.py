#!/usr/bin/env python3
"""Reads one footprint of a footprint library (a .pretty folder) with KiCad's own pcbnew
module and prints one line per pad: "<number> <kind> <shape> <x>,<y> <w>x<h> <drill> <turn>"
in millimetres, the kind "smd" (on the front), "smd-back" or "thru". Exit status 3 when the pcbnew module cannot be
imported, 2 when the footprint cannot be read."""

import sys

try:
    import pcbnew
except ImportError as e:
    print(f"pcbnew cannot be imported: {e}", file=sys.stderr)
    sys.exit(3)

SHAPES = {
    pcbnew.PAD_SHAPE_CIRCLE: "circle",
    pcbnew.PAD_SHAPE_OVAL: "oval",
    pcbnew.PAD_SHAPE_RECT: "rect",
    pcbnew.PAD_SHAPE_ROUNDRECT: "roundrect",
    pcbnew.PAD_SHAPE_TRAPEZOID: "trapezoid",
    pcbnew.PAD_SHAPE_CUSTOM: "custom",
}


def mm(value):
    return f"{pcbnew.ToMM(value):g}"


def main(folder, name):
    try:
        footprint = pcbnew.FootprintLoad(folder, name)
    except Exception as e:  # pcbnew raises its parser's errors as plain exceptions
        print(f"{folder}/{name}: {e}", file=sys.stderr)
        return 2
    if footprint is None:
        print(f"{folder}: no footprint {name}", file=sys.stderr)
        return 2
    for pad in footprint.Pads():
        kind = "thru"
        if pad.GetAttribute() == pcbnew.PAD_ATTRIB_SMD:
            kind = "smd" if pad.IsOnLayer(pcbnew.F_Cu) else "smd-back"
        position, size = pad.GetPosition(), pad.GetSize()
        print(f"{pad.GetNumber()} {kind} {SHAPES.get(pad.GetShape(), '?')} {mm(position.x)},{mm(position.y)} "
              f"{mm(size.x)}x{mm(size.y)} {mm(pad.GetDrillSize().x)} {pad.GetOrientationDegrees():g}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
