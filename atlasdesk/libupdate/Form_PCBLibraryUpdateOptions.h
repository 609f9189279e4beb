// "Update From PCB Libraries - Options": the unit, the distance tolerance and the board
// layers of a footprint comparison, asked before every run.
#pragma once

#include <functional>

#include <QDialog>

#include "platform/Color.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QWidget;

namespace atlasdesk {

class TFootprintComparisonManager;

class TPCBLibraryUpdateOptionsForm : public QDialog {
public:
    explicit TPCBLibraryUpdateOptionsForm(TFootprintComparisonManager& AManager, QWidget* Parent = nullptr);

    // Shows the manager's options; the designed state stays without the board.
    void Initialise();
    // The dialog's values into the options (after OK).
    void StoreOptions();

    void RB_UnitClick();
    void Btn_OKClick();
    void Column_IncludeChange(int Row);
    // All rows (Selected false) or the selected ones to Include.
    void SetInclude(bool Include, bool Selected);

    QLabel* Label_Intro;
    QFrame* Bevel1;
    QLabel* Label_UnitPrecision;
    QLabel* Label_UnitChoice;
    QRadioButton* RB_Imperial;
    QRadioButton* RB_Metric;
    QLabel* Label_ToleranceChoice;
    QLineEdit* Edit_Tolerance;
    QLabel* Label_ToleranceUnit;
    QLabel* Label_UnitExplanation;
    QLabel* Label_LayersToInclude;
    QFrame* Bevel2;
    QLabel* Label_LayerChoice;
    QTreeWidget* Grid_Layers;
    QWidget* Panel_Commands;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
    QMenu* PopupMenu_IncludeLayers;
    QAction* MenuItem_IncludeAll;
    QAction* MenuItem_IncludeNone;
    QAction* MenuItem_IncludeSelected;
    QAction* MenuItem_DontIncludeSelected;

    TColor GridColor = 0;

    enum TColumn { eColumn_LayerColor, eColumn_LayerName, eColumn_Include };

private:
    void UpdateOKButton();
    TFootprintComparisonManager& FManager;
    bool FFilling = false;
};

// Runs the dialog modally; tests replace it to answer the dialog.
extern std::function<int(TPCBLibraryUpdateOptionsForm& Form)> PCBLibraryUpdateOptionsRunner;

// The tolerance text as a number of whole thousandths: false, with the message shown, when
// it is not.
bool CheckToleranceText(const QString& Text);

} // namespace atlasdesk
