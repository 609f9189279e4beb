// The Device Sheet Usage dialog: every schematic device sheet the open projects use, with
// the projects beneath it and their count.
#pragma once

#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

namespace atlasdesk {

class TWorkspace;

class TDeviceSheetUsageForm : public TServerDialog {
public:
    explicit TDeviceSheetUsageForm(QWidget* Owner = nullptr);
    // The rows of the workspace's open projects.
    void Fill(TWorkspace& Workspace);
    TXPTreeList* Grid() const { return FGrid; }

private:
    TXPTreeList* FGrid;
};

void ShowDeviceSheetUsage();

} // namespace atlasdesk
