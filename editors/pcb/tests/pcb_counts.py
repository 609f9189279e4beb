#!/usr/bin/env python3
"""Prints what a KiCad board file holds, read apart from the editor's reader: one
"count <what> <n>" line each for footprints, pads, nets, tracks, arcs and vias, then one
"pad <reference>-<number>\t<net>" line per pad in file order (an empty net for none)."""

import os
import sys

# The s-expression tokens are read by the schematic tests' own small reader.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "sch", "tests"))
from pcb_pad_nets import children, parse  # noqa: E402


def main(path):
    with open(path, "rb") as f:
        board = parse(f.read())
    names = {}
    for net in children(board, "net"):
        if len(net) > 2 and net[1] != "0" and net[2] != "":
            names[net[1]] = net[2]
    footprints = children(board, "footprint") + children(board, "module")
    pads = []
    for footprint in footprints:
        reference = ""
        for text in children(footprint, "fp_text"):
            if len(text) > 2 and text[1] == "reference":
                reference = text[2]
        for pad in children(footprint, "pad"):
            nets = children(pad, "net")
            net = names.get(nets[0][1], "") if nets else ""
            pads.append(f"pad {reference}-{pad[1]}\t{net}")
    print("count footprints", len(footprints))
    print("count pads", len(pads))
    print("count nets", len(names))
    print("count tracks", len(children(board, "segment")))
    print("count arcs", len(children(board, "arc")))
    print("count vias", len(children(board, "via")))
    for line in pads:
        print(line)


if __name__ == "__main__":
    main(sys.argv[1])
