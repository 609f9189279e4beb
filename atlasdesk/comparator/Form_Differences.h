// The Differences form ("Difference Analysis"): the differences of one comparison grouped
// by kind, in which the user decides per difference which document is to be updated (the
// decision popup under a row's Decision cell, or the popup menu's bulk decisions for all,
// the focused difference's kind or the selected rows) and leaves by exploring the
// differences, asking for the engineering change order or closing. "Report Differences..."
// runs the report and keeps the form open. The difference manager shows it from ShowDialog
// and acts on the result it leaves.
#pragma once

#include <functional>
#include <map>

#include <QColor>

#include "atlasdesk/comparator/Differences.h"
#include "rtl/plugin/forms/Form_Abstract.h"

class QAction;
class QMenu;
class QPushButton;
class TXPTreeList;
using TdxTreeListNode = class QStandardItem;

namespace atlasdesk {

class TDifferenceManager;

enum TDifferencesColumn : int {
    eDifferencesColumn_Spacer,
    eDifferencesColumn_Document1,
    eDifferencesColumn_Document2,
    eDifferencesColumn_Decision,
    eDifferencesColumn_Action,
    eDifferencesColumn_AffectedObject,
    eDifferencesColumn_X,
    eDifferencesColumn_AffectedDocument,
    eDifferencesColumnCount
};

// What the form leaves: the manager acts on it (2, Report, the form never leaves).
enum TDifferencesResult : int32_t {
    eDifferencesResult_Close = 0,
    eDifferencesResult_Explore = 1,
    eDifferencesResult_CreateECO = 3
};

// The bulk decisions of the popup menu.
enum TBulkDecision : int {
    eBulkDecision_UpdateDocument1,
    eBulkDecision_UpdateDocument2,
    eBulkDecision_Reverse,
    eBulkDecision_NoAction
};
enum TDecisionScope : int { eDecisionScope_All, eDecisionScope_Group, eDecisionScope_Selected };

// The decision a difference takes from a bulk decision: the wanted one where the target
// editor supports it (CanApply), else the current one is kept; a reversal (1 and 2 swap, 0
// stays) falls back to no action instead.
TDifferenceDecision BulkDecisionOf(TBulkDecision Bulk, TDifferenceDecision Current,
                                   const std::function<bool(TDifferenceDecision)>& CanApply);

class TDifferenceManagementForm : public TDialog {
public:
    explicit TDifferenceManagementForm(TDifferenceManager& Manager, QWidget* Owner = nullptr);

    // Caption, grid, menu captions and images, the change-order controls.
    void Initialise();
    int32_t Result() const { return FResult; }
    TDifferenceManager& Manager() const { return FManager; }
    TXPTreeList* Grid() const { return FGrid; }
    QMenu* PopupMenu() const { return FMenu; }
    QAction* MenuItem(const QString& Name) const;
    QAction* DecisionItem(TBulkDecision Bulk, TDecisionScope Scope) const;
    QPushButton* Button(const QString& Name) const;

    // The difference a row shows; nil for group rows (and for a difference freed since).
    TDifference* DifferenceOfRow(const TdxTreeListNode* Node) const;
    TDifference* FocusedDifference() const;

    void Button_CloseClick();
    void Button_ExploreDifferencesClick();
    void Button_CreateECOClick();
    void Button_CreateReportClick();
    void ApplyBulkDecision(TBulkDecision Bulk, TDecisionScope Scope);
    void InvertSelection();
    // The focused difference's decision through the popup at its Decision cell.
    void EditDecision();
    // A double click on a difference row's document column cross-probes that side's object.
    void GridDblClick(TdxTreeListNode* Node, int Column);
    void UpdateChangeOrderControls();

    QColor GridColour() const { return FGridColour; }
    QColor DecisionColour() const { return FDecisionColour; }
    // What the grid draws in a cell: background, text colour, text and image (-1 none).
    struct TCellLook {
        QColor Background;
        QColor Text;
        QString Caption;
        int32_t Image = -1;
    };
    TCellLook CellLook(TdxTreeListNode* Node, int Column, bool Selected) const;

    // Replaces the popup of the Decision cell (tests); answers the one replaced.
    using TChooseDecision = std::function<TDifferenceDecision(int X, int Y, TDifference& Difference)>;
    static TChooseDecision SetChooseDecision(TChooseDecision Choose);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QAction* AddItem(const QString& Name, const QString& Caption, std::function<void()> Run);
    void Finish(int32_t Result);
    std::vector<TDifference*> DifferencesInScope(TDecisionScope Scope) const;

    TDifferenceManager& FManager;
    int32_t FResult = eDifferencesResult_Close;
    QColor FGridColour;
    QColor FDecisionColour;
    TXPTreeList* FGrid;
    QMenu* FMenu;
    std::map<QString, QAction*> FItems;
    std::map<QString, QPushButton*> FButtons;
};

// Creates the form for the manager, shows it modally and answers its result.
int32_t ShowDifferencesForm(TDifferenceManager& Manager);
// Makes difference managers show this form.
void InstallDifferencesForm();

} // namespace atlasdesk
