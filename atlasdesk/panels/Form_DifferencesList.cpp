/*
 * Sets up the Differences panel and keeps a single one per workspace slot, its pages coming from
 * the shared project tree base.
 */
#include "atlasdesk/panels/Form_DifferencesList.h"

#include "atlasdesk/workspace/Workspace.h"

namespace atlasdesk {

TDifferencesListForm::TDifferencesListForm(QWidget* Owner)
    : TProjectTreeListForm(Owner) {
    setObjectName(QStringLiteral("DifferencesListForm"));
    setWindowTitle(cDifferencesViewName);
    SetPanelName(cDifferencesViewName);
    resize(360, 300);
}

TDifferencesListForm* DifferencesPanel(TWorkspace& Workspace) {
    if (auto* form = dynamic_cast<TDifferencesListForm*>(Workspace.Panel(cDifferencesPanelSlot))) return form;
    auto* form = new TDifferencesListForm;
    Workspace.SetPanel(cDifferencesPanelSlot, form);
    // Done only for a new form; a found one already follows.
    form->FollowWorkspace(&Workspace);
    return form;
}

} // namespace atlasdesk
