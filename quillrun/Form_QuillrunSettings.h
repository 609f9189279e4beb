// The option page "GlobalProjects" ("Scripting System Settings"): the installed script
// projects in the user's order, with Install, Remove, Move Up and Move Down. Taking the
// page's state stores the list at once.
#pragma once

#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/plugin/forms/RT_OptionsForms.h"

class TXPButton;
class TXPPanel;

namespace quillrun {

class TForm_QuillrunSettings : public TOptionsForm {
public:
    explicit TForm_QuillrunSettings(QWidget* Owner = nullptr);

    void DoSetStateControls() override;
    void GetStateControls() override;

    void UpdateButtons();
    void btnInstalledMoveUpClick();
    void btnInstalledMoveDownClick();
    void btnInstalledAddClick();
    void btnInstalledRemoveClick();
    void dxlInstalledChangeNode() { UpdateButtons(); }
    // The rows' texts, top to bottom.
    QStringList Rows() const;

    TXPPanel* PanelFrame2;
    TXPTreeList* dxlInstalled;
    TXPButton* btnInstalledMoveUp;
    TXPButton* btnInstalledMoveDown;
    TXPButton* btnInstalledAdd;
    TXPButton* btnInstalledRemove;

private:
    TdxTreeListNode* AppendRow(const QString& Text);
    void FocusRow(TdxTreeListNode* Node);
    // The focused row's index, -1 when none.
    int FocusedRow() const;
    void MoveRow(int From, int To);
};

} // namespace quillrun
