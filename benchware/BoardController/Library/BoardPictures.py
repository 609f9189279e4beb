#!/usr/bin/env python3
"""Writes the board library's pictures (24-bit BMP) of the simulated boards into a folder.

Each picture is drawn from rectangles: the board, its FPGA, the controller, the plug-in sites'
headers and the mounting holes, so the board view has a picture to lay the identity boxes on.
"""
import struct
import sys
from pathlib import Path

GREEN = (24, 96, 40)
EDGE = (200, 170, 60)
CHIP = (30, 30, 34)
HEADER = (150, 150, 150)
HOLE = (220, 210, 160)
BACK = (255, 255, 255)


def picture(width, height, rects):
    rows = [[BACK] * width for _ in range(height)]
    for (x, y, w, h, colour) in rects:
        for j in range(max(0, y), min(height, y + h)):
            row = rows[j]
            for i in range(max(0, x), min(width, x + w)):
                row[i] = colour
    return rows


def write_bmp(path, rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for (r, g, b) in row:
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        data += line
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    path.write_bytes(header + info + data)


def board(width, height, fpga, controller, headers):
    rects = [(0, 0, width, height, EDGE), (4, 4, width - 8, height - 8, GREEN)]
    rects += [(x, y, 14, 14, HOLE) for x in (12, width - 26) for y in (12, height - 26)]
    rects.append(fpga + (CHIP,))
    rects.append(controller + (CHIP,))
    rects += [h + (HEADER,) for h in headers]
    return picture(width, height, rects)


def main(folder):
    out = Path(folder)
    out.mkdir(parents=True, exist_ok=True)
    write_bmp(out / 'TP2.bmp', board(900, 420, (240, 140, 150, 150), (80, 60, 90, 60),
                                     [(450, 40, 260, 16), (450, 280, 260, 16), (40, 340, 160, 14),
                                      (700, 340, 160, 14)]))
    write_bmp(out / 'TP3000.bmp', board(700, 380, (200, 120, 140, 140), (60, 50, 80, 50),
                                        [(20, 320, 160, 14), (520, 320, 160, 14)]))


if __name__ == '__main__':
    main(sys.argv[1])
