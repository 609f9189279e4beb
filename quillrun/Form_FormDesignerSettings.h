// The option page "FormDesigner" ("Form Designer Settings"): grid display, snapping and
// size, component captions and designer hints. The values taken are stored when the host
// flushes its options.
#pragma once

#include "rtl/controls/edits/XPEdits.h"
#include "rtl/plugin/forms/RT_OptionsForms.h"

class TXPCheckBox;
class TXPGroupBox;
class TXPLabel;

namespace quillrun {

class TForm_FormDesignerSettings : public TOptionsForm {
public:
    explicit TForm_FormDesignerSettings(QWidget* Owner = nullptr);

    void DoSetStateControls() override;
    void GetStateControls() override;
    // The announcement of changed scripting preferences.
    int32_t GetNotificationCode() override { return 14; }
    void SetDefaultState() override;
    // The grid size is editable only while snapping to the grid.
    void UpdateGridControls();

    TXPGroupBox* Group_Grid;
    TXPCheckBox* Check_ShowGrid;
    TXPCheckBox* Check_SnapToGrid;
    TXPLabel* Label_GridSize;
    TXPLabel* Label_X;
    TXPSpinEdit* Edit_GridSizeX;
    TXPSpinEdit* Edit_GridSizeY;
    TXPLabel* Label_Y;
    TXPGroupBox* Group_Options;
    TXPCheckBox* Check_ShowCaptions;
    TXPCheckBox* Check_ShowHints;
};

} // namespace quillrun
