// The Engineering Change Order dialog: the modifications of one change manager grouped by
// kind in ECO order, with their Enable cells, validation and execution results per row,
// cross-probing of the objects involved and the report data handed to the report server.
//
// Execution runs once per set of changes: after "Execute Changes" the command stays
// disabled (whatever "Only Show Errors" shows) until the manager's changes are cleared.
#pragma once

#include <map>

#include <QColor>
#include <QStringList>

#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;

namespace atlasdesk {

class TChangeManager;
class TModification;

enum TEcoGridColumn : int {
    eEcoColumn_Tree,
    eEcoColumn_Enable,
    eEcoColumn_Action,
    eEcoColumn_AffectedObject,
    eEcoColumn_Direction,
    eEcoColumn_AffectedDocument,
    eEcoColumn_Check,
    eEcoColumn_Done,
    eEcoColumn_Message,
    eEcoColumnCount
};

// Makes change managers show their changes in TChangeManagementForm; idempotent.
void InstallChangeManagementDialog();

// The status image of the "Check" and "Done" columns (shared image list), -1 for none.
int32_t EcoCheckImage(uint8_t Status);
int32_t EcoDoneImage(uint8_t Status);
// "Passed" for the valid image, "Failed" for the invalid one, empty for none.
QString EcoStatusText(int32_t Image);

class TChangeManagementForm : public TServerDialog {
public:
    explicit TChangeManagementForm(TChangeManager& Manager, QWidget* Owner = nullptr);
    ~TChangeManagementForm() override;

    TChangeManager& Manager() const { return FManager; }
    TXPTreeList* Grid() const { return FGrid; }
    QCheckBox* OnlyShowErrors() const { return FOnlyShowErrors; }
    QPushButton* Button(const QString& Caption) const;
    QAction* Action(const QString& Caption) const;

    // The grid anew: one group row per kind that has modifications to show.
    void FillGrid(bool OnlyErrors);
    void RefreshRows();
    // The modification a row shows; nil for group rows.
    TModification* ModificationOfRow(const TdxTreeListNode* Node) const;
    TModification* CurrentModification() const { return FCurrent; }
    void SetCurrentRow(TdxTreeListNode* Node, int Column);

    // True once "Execute Changes" ran for the current changes.
    bool ChangesExecuted() const { return FExecuted; }
    // The manager's changes were cleared: a new set may be executed.
    void ChangesCleared();

    // The commands.
    void ValidateChangesClick();
    void ExecuteChangesClick();
    // Whether the user lets more than a few footprints leave a board (asked with the count).
    bool ConfirmFootprintRemovals();
    void OnlyShowErrorsClick();
    void SetAllEnabled(bool Enabled);
    void SetSelectedEnabled(bool Enabled);
    void SetKindEnabled(bool Enabled);
    void InvertSelection();
    void CrossProbe(int Index);
    void PrepareContextMenu();
    // Toggles the current modification when the Enable column was hit.
    void ToggleEnabledAt(TdxTreeListNode* Node, int Column);
    // Fills a modification's row again and scrolls it into view.
    void RefillRow(TModification& M);

    // The report's data lines (field line first) and the report file's path.
    QStringList ReportDataLines(bool OnlyErrors) const;
    QString ReportProjectPath() const;
    // Writes the data file and sends it to the report server; the data file's path.
    QString CreateReport(bool OnlyErrors);

    QColor NormalBackground() const { return FNormalBackground; }
    QColor StatusBackground() const { return FStatusBackground; }
    // The background of a cell, as the grid paints it.
    QColor CellBackground(const TdxTreeListNode* Node, int Column, bool Selected) const;

protected:
    // A press on the grid makes its row current and toggles the Enable cell.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QAction* AddMenuAction(const QString& Caption, std::function<void()> Run);
    QString ProjectsText() const;
    void UpdateExecuteState();
    void FillRow(TModification& M, TdxTreeListNode* Node);

    TChangeManager& FManager;
    TModification* FCurrent = nullptr;
    int FCurrentColumn = -1;
    bool FExecuted = false;
    QColor FNormalBackground;
    QColor FStatusBackground;
    TXPTreeList* FGrid;
    QCheckBox* FOnlyShowErrors;
    QMenu* FMenu;
    std::map<QString, QAction*> FActions;
    std::map<QString, QPushButton*> FButtons;
};

} // namespace atlasdesk
