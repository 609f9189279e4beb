// The "Compiled Object Debugger" panel: the properties of the model object last navigated
// to. The object is held by its serial id, so a compile that frees it leaves the panel
// showing "No Properties" instead of reading a freed object.
#pragma once

#include "atlasdesk/panels/ProjectPanels.h"

class QWidget;
class TXPTreeList;
class TXPTreeListColumn;

namespace atlasdesk {

class TAbstractObject;
class TWorkspace;

inline const QString cPropertyViewViewName = QStringLiteral("Compiled Object Debugger");

class TPropertyViewForm : public TWorkspacePanelForm, public TObjectFollowingPanel {
public:
    explicit TPropertyViewForm(QWidget* Owner = nullptr);

    QWidget* Panel_Main;
    TXPTreeList* ListView_Main;
    TXPTreeListColumn* Column_Name;
    TXPTreeListColumn* Column_Value;

    // Nil shows the single row "No Properties".
    void ShowObject(TAbstractObject* Object);
    // The object shown while it lives; nil otherwise.
    TAbstractObject* ShownObject() const;

    void ShowNavigatedObject(TAbstractObject* Object) override { ShowObject(Object); }
    void DocumentClosing(int32_t ProjectIndex, const QString& Path) override;
    void ProjectCompiling(int32_t ProjectIndex) override;

private:
    int64_t FObjectId = 0;
};

// The panel of the workspace, made and put in its slot on the first call.
TPropertyViewForm* PropertyViewPanel(TWorkspace& Workspace);

} // namespace atlasdesk
