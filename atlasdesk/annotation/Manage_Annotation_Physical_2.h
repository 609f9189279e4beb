// "Proposed Change List" of board-level annotation: one row per physical component that
// takes part, with the ingredients of its name under the naming format, whether it applies
// the naming scheme and its proposed designator; the naming runs, back annotation, resets
// and the options dialog. The proposals live in the annotator's model: StoreEdits hands the
// grid's edits to it before anything reads the model.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QAction;
class QMenu;
class QPushButton;
class QToolButton;

namespace atlasdesk {

namespace board_annotation {
class TAnnotator;
class TPhysicalComponent;
} // namespace board_annotation

// An entry of an image-combo column: the cell's key, the text shown and its image.
struct TAnnotationValueListEntry {
    QString Key;
    QString Description;
    int32_t ImageIndex = -1;
};

// The counts box's text after a naming run.
QString AnnotationChangesText(int32_t FromPrevious, int32_t FromOriginal);

class TPhysicalAnnotationFrame_2 : public TServerFrame {
public:
    explicit TPhysicalAnnotationFrame_2(QWidget* Parent = nullptr);

    void Load(board_annotation::TAnnotator& Annotator);
    void StoreEdits();

    // The commands.
    void AnnotateUndesignatedClick();
    void AnnotateAllClick();
    void AnnotateSelectedClick();
    void BackAnnotateClick();
    void ResetAllClick();
    void ResetSelectedClick();
    void AnnotateOptionsClick();
    // The "Designator" submenu: the selected or all rows apply the naming scheme or not.
    void SetApplyNamingScheme(bool Apply, bool AllRows);
    void SelectUndesignatedComponents();
    void ZoomComponent();
    void UpdateMenus();

    enum : int {
        cHierarchyPath,
        cPrefix,
        cLocalIndex,
        cDocument,
        cSheetDesignator,
        cRoomName,
        cChannelPrefix,
        cChannelIndex,
        cChannelAlpha,
        cGlobalIndex,
        cSheetNumber,
        cDocumentNumber,
        cApply,
        cDesignator,
        cColumnCount
    };
    board_annotation::TPhysicalComponent* RowComponent(TdxTreeListNode* Row) const;
    // The row of the component; nil when it has none.
    TdxTreeListNode* RowOf(const board_annotation::TPhysicalComponent* Component) const;
    const std::vector<TAnnotationValueListEntry>& PrefixValues() const { return FPrefixValues; }
    const std::vector<TAnnotationValueListEntry>& DocumentValues() const { return FDocumentValues; }
    int32_t UpdateCount() const { return FUpdateCount; }

    TXPTreeList* Grid_Components;
    QToolButton* Button_Annotate;
    QMenu* Menu_Annotate;
    QAction* Action_AnnotateUndesignated;
    QAction* Action_AnnotateAll;
    QAction* Action_AnnotateSelected;
    QPushButton* Button_BackAnnotate;
    QPushButton* Button_ResetAll;
    QPushButton* Button_ResetSelected;
    QPushButton* Button_AnnotateOptions;
    QMenu* Menu_Designator;
    QAction* Action_PopupAnnotateSelected;

private:
    void FillRow(TdxTreeListNode* Row);
    void RefreshRows();
    void RefreshPrefixImage(TdxTreeListNode* Row);
    void SetColumnVisibility();
    void BuildValueLists();
    // A naming run's end: global indices, the grid again, the counts box.
    void AfterRun(int32_t FromPrevious, int32_t FromModel);
    std::vector<TdxTreeListNode*> SelectedComponentRows() const;
    void CellChanged(TdxTreeListNode* Row, int Column);

    board_annotation::TAnnotator* FAnnotator = nullptr;
    int32_t FUpdateCount = 0;
    std::vector<board_annotation::TPhysicalComponent*> FRowComponents;
    std::vector<TAnnotationValueListEntry> FPrefixValues;
    std::vector<TAnnotationValueListEntry> FDocumentValues;
};

} // namespace atlasdesk
