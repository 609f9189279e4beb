// The "Annotate" dialog: the project's schematic annotation settings (order of processing,
// matching parameters, package completion, per-sheet options), the change list the
// annotator proposes with its designator and part-number locks, reset and back annotation,
// and the change order that applies the proposals to the sheets.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "rtl/plugin/forms/Form_Abstract.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace atlasdesk {

class TPart;
class TProject;
class TSourceDocument;

// What the summary is built from: the sheet rows and how many are enabled, the parameter
// rows, how many are ticked and how many of those are strict, the packages mode.
struct TAnnotationSummaryCounts {
    int32_t Sheets = 0;
    int32_t EnabledSheets = 0;
    int32_t Parameters = 0;
    int32_t CheckedParameters = 0;
    int32_t StrictParameters = 0;
    uint8_t PackagesMode = 0;
};
QString AnnotationSummaryText(const TAnnotationSummaryCounts& Counts);

class TAnnotationPropertiesForm : public TDialog {
public:
    // Document: the one a free-documents project annotates. BackAnnotateOnShow: the
    // back-annotation file chooser opens as soon as the dialog shows.
    TAnnotationPropertiesForm(TProject& AProject, TSourceDocument* ADocument, bool ABackAnnotateOnShow,
                              QWidget* Owner = nullptr);
    ~TAnnotationPropertiesForm() override;

    void LoadControls();
    void StoreControls();
    void UpdateSummary();

    void UpdateChangesListClick();
    // Runs the reset of the current mode (0 none, 1 all, 2 duplicates).
    void ResetClick();
    void SetResetMode(int32_t Mode);
    int32_t ResetMode() const { return FResetMode; }
    void BackAnnotateClick();
    void AcceptChangesClick();
    void SetAllSheetsEnabled(bool Enabled);
    void OrderSheetsAlphabetically();
    void OrderSheetsByProjectOrder();
    // The change-list locks of the selected (or all) rows.
    void SetDesignatorLocks(bool Locked, bool AllRows);
    void SetPartIdLocks(bool Locked, bool AllRows);
    // The parameter grid's check boxes (Column 0: use; 2: strict) of the selected (or all)
    // rows.
    void SetParameterChecks(int Column, bool Checked, bool AllRows);

    const std::vector<TSourceDocument*>& Sheets() const { return FSheets; }
    // The part of each change-list row.
    const std::vector<TPart*>& ChangeListParts() const { return FRowParts; }

    QComboBox* ComboBox_OrderOfProcessing;
    QStackedWidget* Pictures_OrderOfProcessing;
    QTreeWidget* Grid_MatchingParameters;
    QComboBox* ComboBox_CompleteExistingPackages;
    QTreeWidget* Grid_Sheets;
    QPushButton* Button_AllOn;
    QPushButton* Button_AllOff;
    QTreeWidget* Grid_ChangeList;
    QPushButton* Button_UpdateChangesList;
    QPushButton* Button_AcceptChanges;
    QToolButton* Button_Reset;
    QPushButton* Button_BackAnnotate;
    QPlainTextEdit* Memo_Summary;
    QPushButton* Button_Close;
    QPushButton* Button_HiddenCancel;

    // Sheet grid columns.
    enum : int {
        cSheetEnabled,
        cSheetName,
        cSheetIndexEnabled,
        cSheetStartIndex,
        cSheetSuffix,
        cSheetScope,
        cSheetOrder
    };
    // Change list columns.
    enum : int {
        cDesignatorLock,
        cCurrentDesignator,
        cPartIdLock,
        cCurrentPartId,
        cNewDesignator,
        cNewPartId,
        cChangeSheet
    };

protected:
    void showEvent(QShowEvent* Event) override;
    void ApplyDialog() override;

private:
    void LoadSheetGrid();
    void LoadParameterGrid();
    void LoadChangeList();
    void StoreSheetCells();
    void StoreParameters();
    void StorePartLocks();
    // Sheet cells and locks stored, the change list and summary rebuilt.
    void SheetsEdited();
    void PaintChangeRow(QTreeWidgetItem& Row);
    void ChangeReport();
    void SortAndRun(void (*Run)(const std::vector<TSourceDocument*>&, TProject&));
    void SortSheetsBy(bool (*Less)(TProject&, TSourceDocument*, TSourceDocument*));
    void BuildMenus();

    TProject& FProject;
    TSourceDocument* FDocument;
    bool FBackAnnotateOnShow;
    bool FShown = false;
    // Loading fills cells; their change signals are not edits.
    bool FLoading = false;
    int32_t FResetMode = 1;
    std::vector<TSourceDocument*> FSheets;
    std::vector<TPart*> FRowParts;
};

// Loads the dialog and runs it: on OK the project is marked modified and the settings
// stored, true; on cancel nothing is stored, false. Accepted change orders stay either way.
bool RunAnnotateDialog(TProject& Project, TSourceDocument* Document, bool BackAnnotateOnShow);

} // namespace atlasdesk
