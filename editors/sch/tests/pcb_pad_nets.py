#!/usr/bin/env python3
"""Prints the pad-net assignments a KiCad board file records, one "<net>\t<reference>-<pad>"
line per pad on a net, sorted. Written apart from the editor's reader, so that the nets
the workspace compiles from the sheets are checked against the board's own record.
With "--paths" after the board, the footprints and pads by each footprint's sheet path, as
pcbnew_board_state.py prints them where KiCad's module is not at hand:
"footprint <path>\t<reference>\t<library>:<footprint>" and "pad <path>\t<number>\t<net>"
(every pad, "" for one on no net)."""

import re
import sys

TOKEN = re.compile(rb'\s*(?:(\()|(\))|"((?:[^"\\]|\\.)*)"|([^\s()"]+))')


def parse(data):
    stack, pos = [[]], 0
    while True:
        m = TOKEN.match(data, pos)
        if not m or m.end() == pos:
            break
        pos = m.end()
        if m.group(1):
            stack.append([])
        elif m.group(2):
            done = stack.pop()
            stack[-1].append(done)
        elif m.group(3) is not None:
            stack[-1].append(re.sub(rb"\\(.)", rb"\1", m.group(3)).decode("utf-8"))
        else:
            stack[-1].append(m.group(4).decode("utf-8"))
    return stack[0][0]


def children(node, head):
    return [c for c in node if isinstance(c, list) and c and c[0] == head]


def main(path, paths=False):
    with open(path, "rb") as f:
        board = parse(f.read())
    lines = []
    for footprint in children(board, "footprint") + children(board, "module"):
        if paths:
            key = next((p[1] for p in children(footprint, "path") if len(p) > 1), "")
            reference = next((t[2] for t in children(footprint, "fp_text") if len(t) > 2 and t[1] == "reference"), "")
            reference = next((p[2] for p in children(footprint, "property") if len(p) > 2 and p[1] == "Reference"), reference)
            lines.append(f"footprint {key}\t{reference}\t{footprint[1]}")
            for pad in children(footprint, "pad"):
                nets = children(pad, "net")
                net = nets[0][2] if nets and len(nets[0]) > 2 else ""
                lines.append(f"pad {key}\t{pad[1]}\t{net}")
            continue
        reference = None
        for text in children(footprint, "fp_text"):
            if len(text) > 2 and text[1] == "reference":
                reference = text[2]
        for prop in children(footprint, "property"):
            if len(prop) > 2 and prop[1] == "Reference":
                reference = prop[2]
        if reference is None:
            continue
        for pad in children(footprint, "pad"):
            nets = children(pad, "net")
            if nets and len(nets[0]) > 2 and nets[0][2] != "":
                lines.append(f"{nets[0][2]}\t{reference}-{pad[1]}")
    for line in sorted(set(lines)):
        print(line)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:] == ["--paths"])
