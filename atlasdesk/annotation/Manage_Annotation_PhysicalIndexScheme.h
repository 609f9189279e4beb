// The global index options of board-level annotation: the order of processing with its
// picture, and one row per sheet instance with its place in that order, its designator
// index control (start index) and the suffix of its indices.
#pragma once

#include <functional>
#include <vector>

#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QComboBox;
class QStackedWidget;

namespace atlasdesk {

class TSourceDocument;

namespace board_annotation {
class TAnnotator;
}

class TPhysicalIndexSchemeFrame : public TServerFrame {
public:
    explicit TPhysicalIndexSchemeFrame(QWidget* Parent = nullptr);

    void Load(board_annotation::TAnnotator& Annotator);
    void Store();

    void SetAllIndexControl(bool Enabled);
    void OrderAlphabetically();
    // By the position of the instance's sheet in the project's document list, then as
    // alphabetically.
    void OrderByProjectOrder();

    enum : int { cSheet, cChannel, cOrder, cIndexEnabled, cStartIndex, cSuffix, cColumnCount };

    // The instance a row shows.
    TSourceDocument* RowInstance(TdxTreeListNode* Row) const;

    QComboBox* ComboBox_OrderOfProcessing;
    QStackedWidget* Pictures_OrderOfProcessing;
    TXPTreeList* Grid_Sheets;

private:
    void FillRow(TdxTreeListNode* Row, TSourceDocument& Instance);
    // The rows in the order Less gives, numbered from 0.
    void Renumber(const std::function<bool(TSourceDocument*, TSourceDocument*)>& Less);

    board_annotation::TAnnotator* FAnnotator = nullptr;
    std::vector<TSourceDocument*> FInstances;
};

} // namespace atlasdesk
