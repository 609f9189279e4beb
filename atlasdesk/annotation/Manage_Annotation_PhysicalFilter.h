// "Filter Options" of board-level annotation: one row per sheet instance with whether its
// parts take part and the scope of selected parts. Every change of its cells is told to
// the listeners, so that the change list follows at once.
#pragma once

#include <vector>

#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/idl/AtlasdeskAnnotationInterfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QPushButton;

namespace atlasdesk {

class TSourceDocument;

namespace board_annotation {
class TAnnotator;
}

class TPhysicalAnnotationFilterFrame : public TServerFrame {
public:
    explicit TPhysicalAnnotationFilterFrame(QWidget* Parent = nullptr);

    void AddListener(IPhysicalAnnotationFilterListener* Listener);
    void Load(board_annotation::TAnnotator& Annotator);
    void StoreToInstances();

    // The "Enabled" cells of the selected or all rows; the "Annotation Scope" texts the
    // same way. Both tell the listeners.
    void SetEnabled(bool Enabled, bool AllRows);
    void SetScope(uint8_t Scope, bool AllRows);
    void SelectDeviceSheets();

    enum : int { cSheet, cChannel, cEnabled, cScope, cColumnCount };
    TSourceDocument* RowInstance(TdxTreeListNode* Row) const;

    TXPTreeList* Grid_Sheets;
    QPushButton* Button_AllOn;
    QPushButton* Button_AllOff;

private:
    void NotifyListeners();
    std::vector<TdxTreeListNode*> RowsOf(bool AllRows) const;

    board_annotation::TAnnotator* FAnnotator = nullptr;
    std::vector<InterfacePtr<IPhysicalAnnotationFilterListener>> FListeners;
    std::vector<TSourceDocument*> FInstances;
    // Filling the grid is no edit.
    bool FLoading = false;
};

} // namespace atlasdesk
