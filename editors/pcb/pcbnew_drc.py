#!/usr/bin/env python3
"""KiCad's design rule check of a board over its own pcbnew module. Usage:
  pcbnew_drc.py BOARD REPORT   checks BOARD with the rules of its project (the .kicad_pro and
                               .kicad_dru beside it) and writes KiCad's text report, in mm,
                               every track error listed, to REPORT.
Exit status 3 when pcbnew cannot be imported, 2 when the board cannot be read or the report
cannot be written."""

import sys

try:
    import pcbnew
except ImportError as e:
    print(f"KiCad's pcbnew Python module cannot be imported: {e}", file=sys.stderr)
    sys.exit(3)


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    board_file, report = argv[1], argv[2]
    try:
        board = pcbnew.LoadBoard(board_file)
    except Exception as e:  # pcbnew raises its own IO errors
        print(f"{board_file} cannot be read: {e}", file=sys.stderr)
        return 2
    if board is None:
        print(f"{board_file} cannot be read as a KiCad board", file=sys.stderr)
        return 2
    if not pcbnew.WriteDRCReport(board, report, pcbnew.EDA_UNITS_MILLIMETRES, True):
        print(f"KiCad's check of {board_file} wrote no report to {report}", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
