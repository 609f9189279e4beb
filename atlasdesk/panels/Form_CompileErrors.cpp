/*
 * Sets up the Compile Errors panel and keeps a single one per workspace slot, the pages coming
 * from the shared project tree base.
 */
#include "atlasdesk/panels/Form_CompileErrors.h"

#include "atlasdesk/workspace/Workspace.h"

namespace atlasdesk {

TCompileErrorsForm::TCompileErrorsForm(QWidget* Owner)
    : TProjectTreeListForm(Owner) {
    setObjectName(QStringLiteral("CompileErrorsForm"));
    setWindowTitle(cCompileErrorsViewName);
    SetPanelName(cCompileErrorsViewName);
    resize(360, 300);
}

TCompileErrorsForm* CompileErrorsPanel(TWorkspace& Workspace) {
    if (auto* form = dynamic_cast<TCompileErrorsForm*>(Workspace.Panel(cCompileErrorsPanelSlot))) return form;
    auto* form = new TCompileErrorsForm;
    Workspace.SetPanel(cCompileErrorsPanelSlot, form);
    // Needed only once; later calls return the form already following.
    form->FollowWorkspace(&Workspace);
    return form;
}

} // namespace atlasdesk
