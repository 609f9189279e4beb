#!/usr/bin/env python3
"""Checks a pick-and-place file against the board it was made of: the file read by Python's
csv module, the board by KiCad's own pcbnew module. Every footprint but those KiCad keeps out
of position files must have one row with its
reference, value, footprint name, centre in millimetres from the board's auxiliary origin
(Y up), rotation and side; prints "<rows> rows" and exits 0 when all match, else prints each
difference and exits 1. Exit status 3 when pcbnew cannot be imported, 2 when a file cannot
be read."""

import csv
import sys

try:
    import pcbnew
except ImportError as e:
    print(f"pcbnew cannot be imported: {e}", file=sys.stderr)
    sys.exit(3)


def expected_rows(board):
    origin = board.GetDesignSettings().GetAuxOrigin()
    rows = {}
    for footprint in board.GetFootprints():
        # KiCad leaves these out of its own position files: nothing is mounted there.
        if footprint.GetAttributes() & pcbnew.FP_EXCLUDE_FROM_POS_FILES:
            continue
        position = footprint.GetPosition()
        rotation = footprint.GetOrientationDegrees() % 360.0
        rows[footprint.GetReference()] = {
            "Comment": footprint.GetValue(),
            "Footprint": footprint.GetFPID().GetLibItemName().wx_str(),
            "Center-X(mm)": pcbnew.ToMM(position.x - origin.x),
            "Center-Y(mm)": -pcbnew.ToMM(position.y - origin.y),
            "Rotation": rotation,
            "Layer": "BottomLayer" if footprint.IsFlipped() else "TopLayer",
        }
    return rows


def main(board_path, file_path):
    try:
        board = pcbnew.LoadBoard(board_path)
        with open(file_path, newline="", encoding="utf-8") as f:
            read = list(csv.DictReader(f))
    except Exception as e:  # pcbnew raises its parser's errors as plain exceptions
        print(f"{e}", file=sys.stderr)
        return 2
    expected = expected_rows(board)
    problems = []
    seen = set()
    for row in read:
        reference = row["Designator"]
        if reference in seen:
            problems.append(f"{reference}: listed twice")
        seen.add(reference)
        want = expected.get(reference)
        if want is None:
            problems.append(f"{reference}: a row of no footprint to place")
            continue
        for key in ("Comment", "Footprint", "Layer"):
            if row[key] != want[key]:
                problems.append(f"{reference}: {key} {row[key]!r}, the board {want[key]!r}")
        for key in ("Center-X(mm)", "Center-Y(mm)", "Rotation"):
            if abs(float(row[key]) - want[key]) > 0.001:
                problems.append(f"{reference}: {key} {row[key]}, the board {want[key]:.4f}")
    for reference in expected:
        if reference not in seen:
            problems.append(f"{reference}: no row")
    for problem in problems:
        print(problem)
    if not problems:
        print(f"{len(read)} rows")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
