// "PCB Board Wizard...": a new KiCad 6 board (its name, its rectangular outline and size, its
// copper layer count and its design rules) written beside the focused project, or in the
// folder chosen when no project is focused, and added to the project. The rules go into the
// board's project file (<name>.kicad_pro) as its Default net class and minimums, where KiCad 6
// keeps them; pcbnew reads both.
#pragma once

#include <QString>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

namespace atlasdesk {

class TWorkspace;

struct TPcbBoardSpec {
    QString Name = QStringLiteral("Board");
    double WidthMm = 100;
    double HeightMm = 80;
    int CopperLayers = 2; // 2, 4, 6 or 8
    double TrackWidthMm = 0.25;
    double ClearanceMm = 0.2;
    double ViaDiameterMm = 0.8;
    double ViaDrillMm = 0.4;
};

// Why the board cannot be made as given; empty when it can.
QString PcbBoardSpecProblem(const TPcbBoardSpec& Spec);
// The board file and its project file; a board without its outline is a blank one, as a new
// PCB document starts.
QByteArray KicadBoardText(const TPcbBoardSpec& Spec, bool WithOutline = true);
QByteArray KicadBoardProjectText(const TPcbBoardSpec& Spec);

class TPcbBoardWizardForm : public TServerDialog {
public:
    explicit TPcbBoardWizardForm(QWidget* Owner = nullptr);
    TPcbBoardSpec Spec() const;

    QLineEdit* Edit_Name;
    QDoubleSpinBox* Edit_Width;
    QDoubleSpinBox* Edit_Height;
    QComboBox* Combo_Layers;
    QDoubleSpinBox* Edit_TrackWidth;
    QDoubleSpinBox* Edit_Clearance;
    QDoubleSpinBox* Edit_ViaDiameter;
    QDoubleSpinBox* Edit_ViaDrill;
    QPushButton* Button_OK;
};

// Runs the wizard; the board's path, empty when cancelled or when it could not be made (a
// box then says why).
QString RunPcbBoardWizard(TWorkspace* Workspace);

} // namespace atlasdesk
