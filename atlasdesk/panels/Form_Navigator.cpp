/*
 * Gives each project page a navigation frame and passes navigation events to the frame of the
 * project concerned. Pages are addressed by project index, and NavigatorPanel ties a new form to
 * the workspace so that it can follow its projects.
 */
#include "atlasdesk/panels/Form_Navigator.h"

#include <QVBoxLayout>

#include "atlasdesk/panels/Frame_Navigator.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/Workspace.h"

namespace atlasdesk {

TNavigatorForm::TNavigatorForm(QWidget* Owner)
    : TProjectListForm(Owner) {
    setObjectName(QStringLiteral("NavigatorForm"));
    setWindowTitle(cNavigatorViewName);
    SetPanelName(cNavigatorViewName);
    resize(300, 560);
}

// A page without a project stays empty, so Frame can give null and its callers have to check.
void TNavigatorForm::CreateProjectFrame(QWidget* Page, TProject* Project) {
    if (!Project) return;
    auto* layout = new QVBoxLayout(Page);
    layout->setContentsMargins(0, 0, 0, 0);
    // Later pages overwrite this: it is the frame made last, not the one shown.
    FLastFrame = new TNavigationFrame(Page, *Project);
    layout->addWidget(FLastFrame);
    FLastFrame->UpdateButtons();
    // A project compiled before the panel was made shows its documents at once.
    if (!Project->CompiledDocuments.empty() || Project->FlattenedDocument()) FLastFrame->FillDocuments();
}

TNavigationFrame* TNavigatorForm::Frame(int32_t Index) const {
    return dynamic_cast<TNavigationFrame*>(GetProjectFrame(Index));
}

void TNavigatorForm::ModelObjectNavigated(int32_t ProjectIndex, TAbstractObject* Object) {
    if (TNavigationFrame* frame = Frame(ProjectIndex)) frame->HandleNotification_ObjectNavigated(Object);
}

// The path is not used; the project index alone picks the page.
void TNavigatorForm::DocumentActivating(int32_t ProjectIndex, const QString&) {
    ActivateDocumentOnEveryPage(ProjectIndex);
}

TNavigatorForm* NavigatorPanel(TWorkspace& Workspace) {
    if (auto* form = dynamic_cast<TNavigatorForm*>(Workspace.Panel(cNavigatorPanelSlot))) return form;
    auto* form = new TNavigatorForm;
    Workspace.SetPanel(cNavigatorPanelSlot, form);
    form->FollowWorkspace(&Workspace);
    return form;
}

} // namespace atlasdesk
