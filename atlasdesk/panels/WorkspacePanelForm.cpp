/*
 * Turns project notifications, which name a project by index, into calls on the frame of the page
 * at that position. ProjectAdded and ProjectRemoved keep the page list in step with the caller's
 * project indices, so they have to run before a notification that uses the new numbering.
 * FocusedProjectChanged alone decides which page is visible, and the remaining handlers go through
 * WithFrame, which does nothing when there is no frame to tell.
 */
#include "atlasdesk/panels/WorkspacePanelForm.h"

#include <QGridLayout>

#include "rtl/plugin/forms/Form_Abstract.h"

namespace atlasdesk {

TWorkspacePanelForm::TWorkspacePanelForm(QWidget* Owner)
    : TServerPanelForm(Owner) {}

TWorkspacePanelForm::~TWorkspacePanelForm() = default;

void TWorkspacePanelForm::ProjectAdded(TProject*) {}
void TWorkspacePanelForm::ProjectRemoved(int32_t) {}
void TWorkspacePanelForm::FocusedProjectChanged(int32_t) {}
void TWorkspacePanelForm::DocumentActivating(int32_t, const QString&) {}
void TWorkspacePanelForm::ProjectCompiling(int32_t) {}
void TWorkspacePanelForm::ProjectCompiled(int32_t) {}
void TWorkspacePanelForm::PhysicalDocumentActivated(int32_t, const QString&) {}
void TWorkspacePanelForm::ObjectNavigated(int32_t, const QString&) {}
void TWorkspacePanelForm::DocumentClosing(int32_t, const QString&) {}
void TWorkspacePanelForm::Refresh(int32_t) {}
void TWorkspacePanelForm::BeginRefresh(int32_t) {}
void TWorkspacePanelForm::DocumentNameChanging(int32_t, const QString&, const QString&) {}

// ---------------------------------------------------------------------------------------

TMultiProjectForm::TMultiProjectForm(QWidget* Owner)
    : TWorkspacePanelForm(Owner) {
    // Every page sits in the one cell: hidden pages take no room, the shown one fills it.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

TMultiProjectForm::~TMultiProjectForm() = default;

void TMultiProjectForm::ProjectAdded(TProject* Project) {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ProjectPage%1").arg(FPages.size()));
    page->setAutoFillBackground(false);
    page->setContentsMargins(10, 10, 10, 10);
    // An explicit hide keeps the page hidden when the form itself is shown later; only
    // FocusedProjectChanged reveals it.
    page->hide();
    // The cast relies on the grid layout set in the constructor, so a derived form must not
    // install another kind.
    static_cast<QGridLayout*>(layout())->addWidget(page, 0, 0);
    CreateProjectFrame(page, Project);
    // The page goes to the end, so its index is right only if the new project is the last one.
    // During CreateProjectFrame the page is not yet counted or found by GetProjectPanel.
    FPages.push_back(page);
}

void TMultiProjectForm::ProjectRemoved(int32_t Index) {
    if (Index < 0 || Index >= ProjectPanelCount()) return;
    QWidget* page = FPages[size_t(Index)];
    // Taken out of the list first, so nothing that runs during the deletion can reach the dying
    // page by index. With page 2 current, removing page 0 makes the current index 1; removing page
    // 2 itself leaves -1 and no page shown until the next focus change.
    FPages.erase(FPages.begin() + Index);
    delete page;
    // The current page keeps pointing at the project it showed.
    if (FCurrentPage == Index)
        FCurrentPage = -1;
    else if (FCurrentPage > Index)
        --FCurrentPage;
}

void TMultiProjectForm::FocusedProjectChanged(int32_t Index) {
    const bool inside = Index >= 0 && Index < ProjectPanelCount();
    // Testing isHidden rather than visibility lets a repeated focus return early even while the
    // whole form is not on screen. A current index whose page is still hidden goes on and gets
    // shown.
    if (Index == FCurrentPage && (!inside || !FPages[size_t(Index)]->isHidden())) return;
    for (int32_t i = 0; i < ProjectPanelCount(); ++i)
        if (i != Index) FPages[size_t(i)]->hide();
    // An index outside the list is stored too, after every page has been hidden.
    FCurrentPage = Index;
    if (!inside) return;
    FPages[size_t(Index)]->show();
    ++FPageShowCount;
    update();
}

QWidget* TMultiProjectForm::GetProjectPanel(int32_t Index) const {
    return Index >= 0 && Index < ProjectPanelCount() ? FPages[size_t(Index)] : nullptr;
}

TProjectFrame* TMultiProjectForm::GetProjectFrame(int32_t Index) const {
    QWidget* page = GetProjectPanel(Index);
    if (!page) return nullptr;
    // Only direct children are searched; a frame nested inside another widget on the page is not
    // found.
    const QObjectList& children = page->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* frame = dynamic_cast<TProjectFrame*>(*it)) return frame;
    return nullptr;
}

void TMultiProjectForm::CreateProjectFrame(QWidget*, TProject*) {}

template <class F> void TMultiProjectForm::WithFrame(int32_t Index, F&& Action) const {
    // An index outside the list and a page without a frame both end here silently, so the handlers
    // need no checks of their own.
    if (TProjectFrame* frame = GetProjectFrame(Index)) Action(*frame);
}

void TMultiProjectForm::DocumentActivating(int32_t ProjectIndex, const QString&) {
    WithFrame(ProjectIndex, [](TProjectFrame& F) { F.HandleNotification_DocumentActivating(); });
}

void TMultiProjectForm::ActivateDocumentOnEveryPage(int32_t ProjectIndex) {
    // The focus changes first, so the frames are told when the right page is already showing. With
    // an index outside the list all pages are hidden, yet every frame is still told.
    FocusedProjectChanged(ProjectIndex);
    for (int32_t i = 0; i < ProjectPanelCount(); ++i)
        WithFrame(i, [](TProjectFrame& F) { F.HandleNotification_DocumentActivating(); });
}

void TMultiProjectForm::ProjectCompiling(int32_t ProjectIndex) {
    WithFrame(ProjectIndex, [](TProjectFrame& F) { F.HandleNotification_ProjectCompiling(); });
}

void TMultiProjectForm::ProjectCompiled(int32_t ProjectIndex) {
    WithFrame(ProjectIndex, [](TProjectFrame& F) { F.HandleNotification_ProjectCompiled(); });
}

void TMultiProjectForm::PhysicalDocumentActivated(int32_t ProjectIndex, const QString& Path) {
    // Capturing the path by reference is enough because WithFrame runs the action before it
    // returns.
    WithFrame(ProjectIndex, [&](TProjectFrame& F) { F.HandleNotification_PhysicalDocActivated(Path); });
}

void TMultiProjectForm::ObjectNavigated(int32_t ProjectIndex, const QString&) {
    // The frames find the navigated object through the workspace's navigation.
    WithFrame(ProjectIndex, [](TProjectFrame& F) { F.HandleNotification_ObjectNavigated(nullptr); });
}

void TMultiProjectForm::DocumentClosing(int32_t ProjectIndex, const QString& Path) {
    WithFrame(ProjectIndex, [&](TProjectFrame& F) { F.HandleNotification_DocumentClosing(Path); });
}

void TMultiProjectForm::Refresh(int32_t ProjectIndex) {
    WithFrame(ProjectIndex, [](TProjectFrame& F) { F.HandleNotification_Refresh(); });
}

void TMultiProjectForm::BeginRefresh(int32_t ProjectIndex) {
    WithFrame(ProjectIndex, [](TProjectFrame& F) { F.HandleNotification_BeginRefresh(); });
}

} // namespace atlasdesk
