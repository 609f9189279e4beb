// The board's fabrication files: Gerber files of its layers and its Excellon drill files,
// plotted by KiCad's own pcbnew Python module (pcbnew_fabrication.py beside the generator
// library). The generator behind the outputs "Gerber" and "NC Drill" of the module
// PcbFabrication.so (PcbFabrication.OUT).
#pragma once

#include "editors/pcb/PcbFileGenerator.h"

namespace pcb_editor {

class TPcbFabricationGenerator : public TPcbFileGenerator {
public:
    // Script: the plotting script's path.
    explicit TPcbFabricationGenerator(QString AScript);
    // Plots the files; false (with the reason shown) without a board, without KiCad's pcbnew
    // module, or when the plot fails.
    WordBool RunGenerator() override;
    QString GetName() override { return QStringLiteral("Fabrication"); }

private:
    QString FScript;
};

} // namespace pcb_editor
