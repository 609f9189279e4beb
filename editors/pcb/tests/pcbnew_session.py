#!/usr/bin/env python3
"""A router's session of a KiCad board, for the tests, with KiCad's own pcbnew module:
  pcbnew_session.py make BOARD SES BARE   writes SES, a session of the design named as SES is,
                                          holding the board's tracks, arcs (as qarc wires: start,
                                          end, centre) and vias in "um 10", its footprints'
                                          placement as pcbnew's own design file export gives it
                                          (in "um 1000") and two pin swaps; and BARE, the board
                                          without its tracks and vias and with some of its
                                          footprints moved, turned and put on the other side;
  pcbnew_session.py compare BOARD ROUTED  prints "<same> <tracks> <arcs> <vias> <nets> <placed>":
                                          whether ROUTED holds the board's tracks, arcs (by their
                                          ends, and middle to 1 um) and vias, each at its place
                                          on its net, how many of each and of the nets they are
                                          on; and whether every footprint and pad is where the
                                          board has it (side, rotation, place, net).
Exit status 3 when pcbnew cannot be imported."""

import math
import os
import re
import sys
import tempfile

try:
    import pcbnew
except ImportError as e:
    print(e, file=sys.stderr)
    sys.exit(3)


def units(value):
    return round(value / 100)


def um(value):
    return round(value / 1000)


def routed(board):
    """The board's tracks, arcs (by their ends) and vias, and each arc's middle."""
    items, middles = set(), {}
    for item in board.GetTracks():
        kind = item.GetClass()
        if kind == "PCB_VIA":
            items.add(("via", units(item.GetPosition().x), units(item.GetPosition().y), item.GetWidth(),
                       item.GetDrillValue(), item.GetNetname()))
            continue
        ends = sorted([(units(item.GetStart().x), units(item.GetStart().y)),
                       (units(item.GetEnd().x), units(item.GetEnd().y))])
        if ends[0] == ends[1]:
            continue  # shorter than the session's 0.1 um: no wire of a router
        key = ("arc" if kind == "PCB_ARC" else "track", board.GetLayerName(item.GetLayer()), item.GetWidth(),
               *ends[0], *ends[1], item.GetNetname())
        items.add(key)
        if kind == "PCB_ARC":
            middles[key] = item.GetMid()
    return items, middles


def same_middles(a, b):
    """Whether each arc's middle is where the other board has it, to 1 um: a router's centre
    in 0.1 um makes the middle."""
    return a.keys() == b.keys() and all(math.hypot(a[k].x - b[k].x, a[k].y - b[k].y) <= 1000 for k in a)


def placed(board):
    footprints = set()
    for footprint in board.GetFootprints():
        footprints.add((footprint.GetReference(), footprint.IsFlipped(),
                        round(footprint.GetOrientationDegrees() % 360.0, 3),
                        footprint.GetPosition().x, footprint.GetPosition().y))
        for pad in footprint.Pads():
            footprints.add((footprint.GetReference(), pad.GetNumber(), um(pad.GetPosition().x),
                            um(pad.GetPosition().y), pad.IsOnLayer(pcbnew.F_Cu), pad.GetNetname()))
    return footprints


def quoted(text):
    return '"' + text.replace('"', "'") + '"'


def placement_of(board):
    """The board's placement as pcbnew's exporter writes it into a design file (in "um"), in
    a session's "um 1000"."""
    with tempfile.TemporaryDirectory() as folder:
        design = os.path.join(folder, "board.dsn")
        if not pcbnew.ExportSpecctraDSN(board, design):
            sys.exit(2)
        with open(design, encoding="utf-8") as f:
            text = f.read()
    body = text[text.index("(placement"):text.index("(library")]
    lines = []
    for component in re.finditer(r'\(component\s+("[^"]*"|\S+)\s*((?:\s*\(place [^\n]*\n)+)', body):
        places = []
        for place in re.finditer(r'\(place\s+("[^"]*"|\S+)\s+(\S+)\s+(\S+)\s+(front|back)\s+(\S+)',
                                 component.group(2)):
            reference, x, y, side, rotation = place.groups()
            places.append(f"        (place {reference} {round(float(x) * 1000)} {round(float(y) * 1000)} "
                          f"{side} {rotation})")
        lines.append(f"      (component {component.group(1)}\n" + "\n".join(places) + ")")
    return "    (resolution um 1000)\n" + "\n".join(lines)


def make(board_path, ses_path, bare_path):
    board = pcbnew.LoadBoard(board_path)
    nets = {}
    stacks = {}
    for item in board.GetTracks():
        lines = nets.setdefault(item.GetNetname(), [])
        layer = quoted(board.GetLayerName(item.GetLayer()))
        if item.GetClass() == "PCB_VIA":
            name = f"Via[0-1]_{item.GetWidth() // 1000}:{item.GetDrillValue() // 1000}_um"
            stacks[name] = item.GetWidth()
            lines.append(f"        (via {quoted(name)} {units(item.GetPosition().x)} {-units(item.GetPosition().y)})")
        elif item.GetClass() == "PCB_ARC":
            centre = item.GetCenter()
            lines.append(f"        (wire (qarc {layer} {units(item.GetWidth())} {units(item.GetStart().x)} "
                         f"{-units(item.GetStart().y)} {units(item.GetEnd().x)} {-units(item.GetEnd().y)} "
                         f"{units(centre.x)} {-units(centre.y)}) (type route))")
        else:
            lines.append(f"        (wire (path {layer} "
                         f"{units(item.GetWidth())} {units(item.GetStart().x)} {-units(item.GetStart().y)} "
                         f"{units(item.GetEnd().x)} {-units(item.GetEnd().y)}) (type route))")
    top = board.GetLayerName(pcbnew.F_Cu)
    bottom = board.GetLayerName(pcbnew.B_Cu)
    library = [f"      (padstack {quoted(name)}\n        (shape (circle {top} {units(size)} 0 0))\n"
               f"        (shape (circle {bottom} {units(size)} 0 0))\n        (attach off))"
               for name, size in stacks.items()]
    footprints = sorted(board.GetFootprints(), key=lambda f: f.GetReference())
    pads = [f"{f.GetReference()}-{p.GetNumber()}" for f in footprints for p in f.Pads() if p.GetNumber()][:4]
    with open(ses_path, "w", encoding="utf-8") as f:
        name = os.path.splitext(os.path.basename(ses_path))[0]
        f.write(f"(session {quoted(name + '.ses')}\n  (base_design {quoted(name + '.dsn')})\n"
                f"  (placement\n{placement_of(board)}\n  )\n"
                f"  (was_is\n    (pins {pads[0]} {pads[1]})\n    (pins {pads[2]} {pads[3]})\n  )\n"
                "  (routes\n    (resolution um 10)\n"
                "    (parser (host_cad \"router\") (host_version 1))\n    (library_out\n" +
                "\n".join(library) + ")\n    (network_out\n")
        for net, lines in nets.items():
            f.write(f"      (net {quoted(net)}\n" + "\n".join(lines) + ")\n")
        f.write("    )\n  )\n)\n")
    for item in list(board.GetTracks()):
        board.Delete(item)
    # What the router undoes: a footprint in five moved by 1.5 mm, one in seven turned a
    # quarter, one in eleven on the other side.
    for index, footprint in enumerate(footprints):
        if index % 5 == 0:
            footprint.Move(pcbnew.wxPoint(1500000, -1500000))
        if index % 7 == 0:
            footprint.SetOrientationDegrees(footprint.GetOrientationDegrees() + 90.0)
        if index % 11 == 0:
            footprint.Flip(footprint.GetPosition(), False)
    if not pcbnew.SaveBoard(bare_path, board):
        sys.exit(2)


def compare(board_path, routed_path):
    original, made = pcbnew.LoadBoard(board_path), pcbnew.LoadBoard(routed_path)
    (a, a_middles), (b, b_middles) = routed(original), routed(made)
    kinds = [item[0] for item in b]
    print(a == b and same_middles(a_middles, b_middles), kinds.count("track"), kinds.count("arc"),
          kinds.count("via"), len({item[-1] for item in b}), placed(original) == placed(made))


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "make":
        make(*sys.argv[2:])
    elif len(sys.argv) == 4 and sys.argv[1] == "compare":
        compare(*sys.argv[2:])
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
