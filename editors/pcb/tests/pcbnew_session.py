#!/usr/bin/env python3
"""A router's session of a KiCad board, for the tests, with KiCad's own pcbnew module:
  pcbnew_session.py make BOARD SES BARE   writes SES, a session of the design named as SES is,
                                          holding the board's tracks and vias (arcs as straight
                                          wires, in "um 10"), and BARE, the board without them;
  pcbnew_session.py compare BOARD ROUTED  prints "<same> <tracks> <vias> <nets>": whether
                                          ROUTED holds the board's tracks (arcs by their ends)
                                          and vias, each at its place (to 0.1 um) on its net,
                                          and how many of each and of the nets they are on.
Exit status 3 when pcbnew cannot be imported."""

import os
import sys

try:
    import pcbnew
except ImportError as e:
    print(e, file=sys.stderr)
    sys.exit(3)


def units(value):
    return round(value / 100)


def routed(board):
    items = set()
    for item in board.GetTracks():
        if item.GetClass() == "PCB_VIA":
            items.add(("via", units(item.GetPosition().x), units(item.GetPosition().y), item.GetWidth(),
                       item.GetDrillValue(), item.GetNetname()))
        else:
            ends = sorted([(units(item.GetStart().x), units(item.GetStart().y)),
                           (units(item.GetEnd().x), units(item.GetEnd().y))])
            items.add(("track", board.GetLayerName(item.GetLayer()), item.GetWidth(), *ends[0], *ends[1],
                       item.GetNetname()))
    return items


def quoted(text):
    return '"' + text.replace('"', "'") + '"'


def make(board_path, ses_path, bare_path):
    board = pcbnew.LoadBoard(board_path)
    nets = {}
    stacks = {}
    for item in board.GetTracks():
        lines = nets.setdefault(item.GetNetname(), [])
        if item.GetClass() == "PCB_VIA":
            name = f"Via[0-1]_{item.GetWidth() // 1000}:{item.GetDrillValue() // 1000}_um"
            stacks[name] = item.GetWidth()
            lines.append(f"        (via {quoted(name)} {units(item.GetPosition().x)} {-units(item.GetPosition().y)})")
        else:
            lines.append(f"        (wire (path {quoted(board.GetLayerName(item.GetLayer()))} "
                         f"{units(item.GetWidth())} {units(item.GetStart().x)} {-units(item.GetStart().y)} "
                         f"{units(item.GetEnd().x)} {-units(item.GetEnd().y)}) (type route))")
    top = board.GetLayerName(pcbnew.F_Cu)
    bottom = board.GetLayerName(pcbnew.B_Cu)
    library = [f"      (padstack {quoted(name)}\n        (shape (circle {top} {units(size)} 0 0))\n"
               f"        (shape (circle {bottom} {units(size)} 0 0))\n        (attach off))"
               for name, size in stacks.items()]
    with open(ses_path, "w", encoding="utf-8") as f:
        name = os.path.splitext(os.path.basename(ses_path))[0]
        f.write(f"(session {quoted(name + '.ses')}\n  (base_design {quoted(name + '.dsn')})\n  (routes\n"
                "    (resolution um 10)\n"
                "    (parser (host_cad \"router\") (host_version 1))\n    (library_out\n" +
                "\n".join(library) + ")\n    (network_out\n")
        for net, lines in nets.items():
            f.write(f"      (net {quoted(net)}\n" + "\n".join(lines) + ")\n")
        f.write("    )\n  )\n)\n")
    for item in list(board.GetTracks()):
        board.Delete(item)
    if not pcbnew.SaveBoard(bare_path, board):
        sys.exit(2)


def compare(board_path, routed_path):
    original, made = pcbnew.LoadBoard(board_path), pcbnew.LoadBoard(routed_path)
    a, b = routed(original), routed(made)
    kinds = [item[0] for item in b]
    print(a == b, kinds.count("track"), kinds.count("via"), len({item[-1] for item in b}))


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "make":
        make(*sys.argv[2:])
    elif len(sys.argv) == 4 and sys.argv[1] == "compare":
        compare(*sys.argv[2:])
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
