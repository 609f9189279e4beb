#!/usr/bin/env python3
"""The fabrication files of a KiCad board, plotted by KiCad's own pcbnew module: with "gerber"
one Gerber X2 file per copper layer and for the silkscreens, masks and board outline; with
"drill" the Excellon drill files (plated and non-plated holes, metric). Usage:
pcbnew_fabrication.py BOARD FOLDER gerber|drill. Prints one "file<TAB>path" line per file
written. Exit status 3 when pcbnew cannot be imported, 2 when the board cannot be read or a
file cannot be written."""

import os
import sys

try:
    import pcbnew
except ImportError as e:
    print(f"KiCad's pcbnew Python module cannot be imported: {e}", file=sys.stderr)
    sys.exit(3)


def plot_gerbers(board, folder):
    controller = pcbnew.PLOT_CONTROLLER(board)
    options = controller.GetPlotOptions()
    options.SetOutputDirectory(folder)
    options.SetUseGerberX2format(True)
    options.SetPlotFrameRef(False)
    options.SetCreateGerberJobFile(False)
    layers = list(board.GetEnabledLayers().CuStack())
    layers += [pcbnew.F_SilkS, pcbnew.B_SilkS, pcbnew.F_Mask, pcbnew.B_Mask, pcbnew.Edge_Cuts]
    written = []
    for layer in layers:
        if not board.IsLayerEnabled(layer):
            continue
        name = board.GetLayerName(layer)
        controller.SetLayer(layer)
        if not controller.OpenPlotfile(name.replace(".", "_"), pcbnew.PLOT_FORMAT_GERBER, name):
            raise OSError(f"the Gerber file of {name} cannot be opened in {folder}")
        controller.PlotLayer()
        written.append(controller.GetPlotFileName())
    controller.ClosePlot()
    return written


def write_drill_files(board, folder):
    before = set(os.listdir(folder))
    writer = pcbnew.EXCELLON_WRITER(board)
    writer.SetOptions(False, False, pcbnew.wxPoint(0, 0), False)
    writer.SetFormat(True)
    writer.CreateDrillandMapFilesSet(folder, True, False)
    return [os.path.join(folder, f) for f in sorted(set(os.listdir(folder)) - before)]


def main(board_path, folder, kind):
    try:
        board = pcbnew.LoadBoard(board_path)
        os.makedirs(folder, exist_ok=True)
        written = plot_gerbers(board, folder) if kind == "gerber" else write_drill_files(board, folder)
    except Exception as e:  # pcbnew raises its parser's and plotter's errors as plain exceptions
        print(f"{board_path}: {e}", file=sys.stderr)
        return 2
    if not written:
        print(f"{board_path}: nothing was written", file=sys.stderr)
        return 2
    for path in written:
        print(f"file\t{path}")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[3] not in ("gerber", "drill"):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
