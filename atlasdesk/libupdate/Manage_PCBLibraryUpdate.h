// The "Update From PCB Libraries" window: every component of the board with its footprint
// status, the object differences of the focused one, the choice of the components to update
// and the change order; and the HTML "Footprint Comparison Report".
#pragma once

#include <functional>

#include <QDialog>

#include "platform/Color.h"
#include "rtl/output/RT_Report.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace atlasdesk {

class TFootprintComparisonData;
class TFootprintComparisonManager;
class TProject;
class TSourceDocument;

class TPCBDesignerReport : public TGeneralReport {
public:
    using TGeneralReport::TGeneralReport;
    // The report's start, then "units" with its default unit ("mil" or "mm").
    void StartReportWithUnits(bool Imperial);
};

class TPCBLibUpdateForm : public QDialog {
public:
    enum TDataColumn {
        eCol_DataPCBCompSelected,
        eCol_DataPCBCompDesignator,
        eCol_DataPCBCompPattern,
        eCol_DataFoundFootprintName,
        eCol_DataFoundFootprintPath,
        eCol_DataMatch,
        eCol_DataUpdate
    };
    enum TObjectsColumn { eColumn_Matchedpair, eColumn_PCBName, eColumn_PCBValue, eColumn_LibValue };

    explicit TPCBLibUpdateForm(TFootprintComparisonManager& AManager, QWidget* Parent = nullptr);

    // Runs the comparison and lists its items.
    void Fill(bool SelectedOnly);
    // The report of the comparison as HTML (or its XML in test mode); the file written,
    // empty when there is no board.
    QString CreateReport();
    // The report written into a report object, as CreateReport publishes it.
    void WriteReport(TPCBDesignerReport& Report);
    void Button_CreateECOClick();
    void SetUpdate(bool Update, bool Selected);
    void ShowDetails();
    TFootprintComparisonData* RowItem(int Row) const;
    QString Summary() const { return FSummary; }

    QWidget* Panel_Commands;
    QPushButton* Button_Cancel;
    QPushButton* Button_CreateECO;
    QPushButton* Button_CreateReport;
    QWidget* Panel_Main;
    QLabel* Label_DifferenceDetails;
    QFrame* Bevel1;
    QLabel* Label_Intro;
    QLabel* Label_SkippedObjects;
    QTreeWidget* Grid_UpdateData;
    QTreeWidget* Grid_ModifiedObjects;
    QMenu* PopupMenu_FootprintData;
    QAction* MenuItem_UpdateAll;
    QAction* MenuItem_UpdateNone;
    QAction* MenuItem_UpdateSelected;
    QAction* MenuItem_DontUpdateSelected;

    TColor GridColor = 0;
    TFootprintComparisonData* CurrentItem = nullptr;

private:
    void ShortenPaths();
    void UpdateButtonState();
    void Col_DataUpdateChange(QTreeWidgetItem* Row);
    void FillModifiedObjects(TFootprintComparisonData& Item);
    TFootprintComparisonManager& FManager;
    QString FSummary;
    bool FFilling = false;
};

// Runs the window modally; tests replace it to drive the window.
extern std::function<int(TPCBLibUpdateForm& Form)> PCBLibUpdateFormRunner;

// The comparison of the board's footprints with their libraries, its options asked first;
// false when it could not run (no PCB editor, options cancelled).
bool RunPCBLibraryUpdate(TProject* Project, TSourceDocument* PcbDocument, bool SelectedOnly);

} // namespace atlasdesk
