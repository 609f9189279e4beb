// "Annotate Compiled Sheets": numbers the sheet instances of a compiled project, in the
// order of the grid, of a depth-first or of a breadth-first walk of the hierarchy, upwards
// or downwards; OK keeps the numbers in the annotation file, from which the next compile
// fills each sheet's "SheetNumber" parameter.
#pragma once

#include <vector>

#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/plugin/forms/Form_Abstract.h"

class QButtonGroup;
class QPushButton;
class QToolButton;

namespace atlasdesk {

class TProject;
class TSourceDocument;

// The instances of the hierarchy below Top, each once, in the walk's order: a sheet, then
// each child with its subtree (depth first), or level by level (breadth first). A child is
// an instance whose PhysicalDocumentParent is the sheet, in the list's order.
std::vector<TSourceDocument*> SheetHierarchyOrder(TSourceDocument* Top,
                                                  const std::vector<TSourceDocument*>& All, bool DepthFirst);

class TSheetNumberForm : public TDialog {
public:
    explicit TSheetNumberForm(TProject& AProject, QWidget* Owner = nullptr);

    void LoadControls();
    void StoreControls();
    void AnnotateSheetClick();
    void MoveUpClick();
    void MoveDownClick();
    void UpdateMoveButtons();

    int NumberingOrder() const;
    void SetNumberingOrder(int Order);
    int NumberingMethod() const;
    void SetNumberingMethod(int Method);

    enum : int { cDocument, cHierarchyPath, cSheetNumber, cColumnCount };
    TSourceDocument* RowInstance(TdxTreeListNode* Row) const;

    TXPTreeList* Grid_Sheets;
    QToolButton* Button_AnnotateSheet;
    QButtonGroup* RadioGroup_NumberingOrder;
    QButtonGroup* RadioGroup_NumberingMethod;
    QPushButton* Button_MoveUp;
    QPushButton* Button_MoveDown;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

protected:
    void ApplyDialog() override { StoreControls(); }

private:
    // Moves each selected row one place (Step -1 up, +1 down), from the end it moves away
    // from; nothing when a selected row is already at that end.
    void MoveSelected(int Step);

    TProject& FProject;
    std::vector<TSourceDocument*> FInstances;
};

// The project's sheet numbers in the dialog; whether OK was pressed.
bool RunSheetNumberDialog(TProject& Project);

} // namespace atlasdesk
