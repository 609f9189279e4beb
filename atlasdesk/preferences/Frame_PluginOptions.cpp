/*
 * Puts options views supplied by server modules into dialog pages. RegisterPluginOptionsPages
 * registers a factory for each options set the client lists; when a page is wanted, the factory
 * calls CreatePluginOptionsPage, which checks that the set applies, starts its module and asks it
 * for a view. TPluginOptionsFrame then hosts that view and forwards the dialog's calls to it. The
 * frame keeps no option values itself.
 */
#include "atlasdesk/preferences/Frame_PluginOptions.h"

#include <QVBoxLayout>

#include "atlasdesk/preferences/ProjectOptionsPages.h"
#include "platform/Messages.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"

namespace atlasdesk {

// View must not be null: the methods below use FView without a test, and CreatePluginOptionsPage
// returns before this point if it has none. The path is only kept here and reaches the view in
// LoadOptions.
TPluginOptionsFrame::TPluginOptionsFrame(QWidget* Owner, const InterfacePtr<IDocumentOptionsView>& View,
                                         const QString& SortName, const QString& SetName, const QString& Path)
    : TDialogFrame(Owner)
    , FView(View)
    , FSetName(SetName)
    , FSortName(SortName)
    , FPath(Path) {
    setObjectName(QStringLiteral("PluginOptionsFrame") + SetName);
    FHolder = new TExternalFormComponent(this);
    FHolder->setFocusPolicy(Qt::TabFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FHolder);
    FHolder->SetExternalForm(InterfacePtr<IExternalForm>(FView));
    SendMessage(FHolder, 1025, 1, 0);
    FHolder->show();
}

// FView is released after this body, and the holder, a child widget, is deleted later still by the
// base class.
TPluginOptionsFrame::~TPluginOptionsFrame() {
    // The view leaves its holder before the frame lets it go.
    if (FHolder) FHolder->SetExternalForm(nullptr);
}

void TPluginOptionsFrame::PageShown() {
    TDialogFrame::PageShown();
    FView->Raw_IDocumentOptionsView_Reserved1();
}

// The reverse order of PageShown: the view is told first, while the base class still treats the
// page as shown.
void TPluginOptionsFrame::PageHidden() {
    FView->Raw_IDocumentOptionsView_Reserved2();
    TDialogFrame::PageHidden();
}

void TPluginOptionsFrame::LoadOptions() {
    TDialogFrame::LoadOptions();
    FView->Initialize(FPath);
}

void TPluginOptionsFrame::SaveOptions() {
    TDialogFrame::SaveOptions();
    FView->Save();
}

void TPluginOptionsFrame::SetToDefaults() {
    FView->SetState_Default();
}

// The view knows its controls by name, so the object name stands for the control. A null control
// is passed on as an empty name.
void TPluginOptionsFrame::SetOptionValue(QObject* Control, const QString& Value) {
    FView->SetControlState(Control ? Control->objectName() : QString(), Value);
}

void TPluginOptionsFrame::GetOptionValue(const QString& Name, QString& Text) {
    Text = FView->GetControlState(Name);
}

void TPluginOptionsFrame::GetPageCaption(QString& Text) {
    Text = FView->GetCaption();
}

bool TPluginOptionsFrame::CanSetToDefaults() {
    return FView->SupportsDefaults();
}

bool TPluginOptionsFrame::CanClose() {
    return FView->CanClose();
}

// Returns null at the first condition that fails, so callers must expect no page. The tests that
// need only the set come before StartServer, so a module is not started for a document its options
// do not concern.
TPluginOptionsFrame* CreatePluginOptionsPage(QWidget* Owner, const QString& Path, bool IsProject,
                                             const QString& SetName) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    const QString kind = client->GetDocumentKindFromDocumentPath(Path);
    const InterfacePtr<IDocumentOptionsSet> set = client->GetOptionsSetByName(SetName);
    if (!set) return nullptr;
    // A set applies if it covers all projects or all documents, depending on IsProject, or if it
    // names this document's kind.
    const bool applies =
        (IsProject ? set->IsAllProjects() : set->IsAllDocuments()) || set->IsForDocumentKind(kind);
    if (!applies) return nullptr;
    // A module that cannot be started gives no page, and says nothing.
    if (!client->StartServer(set->GetHostServer())) return nullptr;
    // Looked up only after the start succeeded.
    const InterfacePtr<IServerModule> module = client->GetServerModuleByName(set->GetHostServer());
    if (!module) return nullptr;
    const InterfacePtr<IDocumentOptionsView> view = module->CreateOptionsView(SetName);
    if (!view) return nullptr;
    return new TPluginOptionsFrame(Owner, view, set->GetSortName(), SetName, Path);
}

// Registers every set without looking at document kinds, since no document is known yet; the
// factory decides later. A null client registers nothing.
void RegisterPluginOptionsPages(const InterfacePtr<IClient>& AClient) {
    for (int32_t i = 0; AClient && i < AClient->GetOptionsSetCount(); ++i) {
        const InterfacePtr<IDocumentOptionsSet> set = AClient->GetOptionsSet(i);
        if (!set) continue;
        const QString name = set->GetSetName();
        // The lambda captures nothing and takes the set's name as its argument, so it does not
        // depend on the loop's variables after the loop has ended.
        RegisterProjectOptionsPage(
            [](QWidget* Owner, const TProjectOptionsObject& Object, const QString& Name) -> TDialogFrame* {
                return CreatePluginOptionsPage(Owner, Object.Path, Object.IsProject(), Name);
            },
            set->GetSortName(), name, false);
    }
}

// Answers from the set descriptions alone and starts no module. True therefore does not promise a
// page: CreatePluginOptionsPage can still return null.
bool HasPluginOptionsForDocument(const QString& Path) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return false;
    const InterfacePtr<IServerDocument> open = client->GetDocumentByPath(Path);
    // An open document's own kind takes precedence; the path decides only when the document is not
    // open.
    const QString kind = open ? open->GetKind() : client->GetDocumentKindFromDocumentPath(Path);
    for (int32_t i = 0; i < client->GetOptionsSetCount(); ++i)
        if (const InterfacePtr<IDocumentOptionsSet> set = client->GetOptionsSet(i))
            if (set->IsAllDocuments() || set->IsForDocumentKind(kind)) return true;
    return false;
}

} // namespace atlasdesk
