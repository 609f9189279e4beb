#include "atlasdesk/scenes/Form_Navigation.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "atlasdesk/scenes/Form_GenericScene.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/plugin/server/RT_ExternalForm.h"

namespace atlasdesk {

namespace {

const QString cHome = QStringLiteral("JKW://Home");
constexpr int32_t cDocumentActivating = 3;

// Trims characters with codes below 33, that is control characters and the space, from both ends
// and leaves inner ones alone. A string made only of these ends with begin equal to end and gives
// an empty result.
QString StripControls(const QString& S) {
    qsizetype begin = 0, end = S.size();
    while (begin < end && S[begin].unicode() < 33)
        ++begin;
    while (end > begin && S[end - 1].unicode() < 33)
        --end;
    return S.mid(begin, end - begin);
}

// Empty until StartTasksNavigation fills it; that function also reads it as the sign that it has
// already run.
InterfacePtr<INavigationProvider>& TasksProvider() {
    static InterfacePtr<INavigationProvider> provider;
    return provider;
}

// The host's window that shows the panel becomes its parent and may free it first.
struct TTasksView {
    // Becomes null by itself when the panel is deleted elsewhere, which keeps the delete in
    // StopTasksNavigation from running twice on one panel.
    QPointer<TNavigationPanel> Panel;
    InterfacePtr<IServerView> View;
};
TTasksView& TasksView() {
    static TTasksView view;
    return view;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TTasksPagesList

std::vector<TTaskContextItem> TTasksPagesList::Parse(const QString& Text) {
    std::vector<TTaskContextItem> items;
    // "\r\n" stands first in the pattern so that a Windows line end counts as one break, not two.
    for (const QString& line : Text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) continue;
        // The split is at the first equals sign, so "PCB = a=b" gives the kind "PCB" and the page
        // "a=b".
        items.push_back({StripControls(line.left(equals)), StripControls(line.mid(equals + 1))});
    }
    return items;
}

void TTasksPagesList::Load() {
    // Set before the file is read, so Items makes one attempt. A missing file means an empty list;
    // an unreadable one throws to the first caller, and later calls see an empty list.
    FLoaded = true;
    FItems.clear();
    const QString path = SpecialFolder_VarnoxSystemTasksPages() + QStringLiteral("TasksPages.Txt");
    QFile file(path);
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot read ") + path);
    FItems = Parse(QString::fromUtf8(file.readAll()));
}

const std::vector<TTaskContextItem>& TTasksPagesList::Items() {
    if (!FLoaded) Load();
    return FItems;
}

// The first matching line wins, in any letter case. No document, or a kind without a line, leads
// to the home page.
QString TTasksPagesList::DestinationOf(const InterfacePtr<IServerDocument>& Document) {
    if (!Document) return cHome;
    const QString kind = Document->GetKind();
    for (const TTaskContextItem& item : Items())
        if (item.DocumentKind.compare(kind, Qt::CaseInsensitive) == 0)
            return QStringLiteral("jkwtasks://") + item.PageName;
    return cHome;
}

// ---------------------------------------------------------------------------------------
// TNavigationPanel

class TNavigationPanel::THandler : public TInterfacedObject<INotificationHandlerImpl> {
public:
    explicit THandler(TNavigationPanel* Panel)
        : FPanel(Panel) {}
    void HandleNotification(const InterfacePtr<INotification>& Notification) override {
        if (FPanel) FPanel->HandleNotification(Notification);
    }
    // A plain pointer that does not keep the panel alive. The panel's destructor clears it,
    // because the client may still hold a reference to the handler afterwards.
    TNavigationPanel* FPanel;
};

TNavigationPanel::TNavigationPanel(QWidget* Owner)
    : TWorkspacePanelForm(Owner) {
    setObjectName(QStringLiteral("NavigationPanel"));
    setWindowTitle(QStringLiteral("Tasks"));
    SetPanelName(QStringLiteral("Tasks"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FContent = new QWidget(this);
    FContent->setObjectName(QStringLiteral("Panel_Content"));
    layout->addWidget(FContent);
    auto* contentLayout = new QVBoxLayout(FContent);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    FHost = new TExternalFormComponent(FContent);
    FHost->setObjectName(QStringLiteral("ExternalFormHost"));
    contentLayout->addWidget(FHost);
    // Registered after the host exists, since a notification may lead straight to Navigate, which
    // uses FHost.
    FHandler = InterfacePtr<INotificationHandler>(new THandler(this));
    if (const InterfacePtr<IClient> client = Client()) client->RegisterNotificationHandler(FHandler);
}

TNavigationPanel::~TNavigationPanel() {
    // Done before unregistering, so that a notification arriving during or after that call finds
    // no panel and is dropped.
    static_cast<THandler*>(FHandler.Get())->FPanel = nullptr;
    // An exception leaving a destructor would end the program, so it is swallowed here.
    try {
        if (const InterfacePtr<IClient> client = Client()) client->UnregisterNotificationHandler(FHandler);
    } catch (...) {
        // A client going away has let go of its handlers already.
    }
    // This body runs before the base class deletes the child widgets, so the view hears of the
    // loss while its host still exists.
    if (FCurrentView) FCurrentView->ParentWindowDestroyed();
}

void TNavigationPanel::showEvent(QShowEvent* Event) {
    TWorkspacePanelForm::showEvent(Event);
    // Navigate does not set FStoredDestination, so until the first document activation stores one,
    // each show goes to the home page again.
    if (FStoredDestination.isEmpty()) Navigate(cHome);
}

bool TNavigationPanel::Navigate(const QString& Destination) {
    if (Destination.isEmpty()) return false;
    // Called for its side effect: Qt creates the native window now, before a view is requested and
    // attached.
    winId();
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<INavigationSystem> navigation = client ? client->GetNavigationSystem() : nullptr;
    if (!navigation) return false;
    ++FNavigationCount;
    QString destination = Destination;
    InterfacePtr<IExternalForm> view;
    const bool handled = navigation->NavigateTo(FCurrentView, destination, view) != 0;
    // A request can be handled without a new view, or with the one already shown; the host is then
    // left as it is and the result is still true.
    if (handled && view && view.Get() != FCurrentView.Get()) {
        // The old view is told before FCurrentView is overwritten, as that assignment drops the
        // panel's reference to it.
        if (FCurrentView) FCurrentView->ParentWindowDestroyed();
        FCurrentView = view;
        FHost->AttachExternalForm(view);
    }
    return handled;
}

bool TNavigationPanel::AcceptNavigation(const QString& Target) {
    return Navigate(Target);
}

void TNavigationPanel::HandleNotification(const InterfacePtr<INotification>& Notification) {
    InterfacePtr<IDocumentNotification> document;
    if (!Supports(Notification, document) || document->GetCode() != cDocumentActivating) return;
    const QString destination = FTasksPages.DestinationOf(document->GetServerDocument());
    // Activating two documents of the same kind in a row navigates once; the second gives an equal
    // destination and stops here.
    if (destination == FStoredDestination) return;
    // Stored whether or not the page could be shown, so that the same kind does not retry.
    FStoredDestination = destination;
    Navigate(destination);
}

// ---------------------------------------------------------------------------------------
// TTasksNavigationProvider

LongBool TTasksNavigationProvider::NavigateTo(const QString&, const QString& Target, const QString&,
                                              const InterfacePtr<IExternalForm>&,
                                              InterfacePtr<IExternalForm>& TargetView) {
    // Cleared first, so a refused target hands back no view.
    TargetView.Reset();
    const QFileInfo address(Target);
    // "Sch" has the path "." and gives "Sch.Nav" directly in the tasks folder. The folder is
    // joined without a separator and must already end with one.
    const QString file = SpecialFolder_VarnoxSystemTasksPages() +
                         (address.path() == QLatin1String(".") ? QString() : address.path() + u'/') +
                         address.completeBaseName() + QStringLiteral(".Nav");
    if (!QFileInfo(file).isFile()) return 0;
    static const QRegularExpression componentName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // The whole target becomes the form's object name, so it must be an identifier: letters,
    // digits and underscores, not starting with a digit. This is checked after the file test, so
    // an unknown page returns 0 instead of throwing.
    if (!componentName.match(Target).hasMatch())
        throw Exception(QStringLiteral("\"%1\" is not a valid component name").arg(Target));
    auto* form = new TGenericSceneForm(nullptr);
    form->setObjectName(Target);
    // The file must be set before LoadNavigationFile, which takes no path of its own.
    form->SetNavigationFile(file);
    form->LoadNavigationFile();
    TargetView = InterfacePtr<IExternalForm>(new TGenericSceneExternalForm(form, true));
    return -1;
}

// ---------------------------------------------------------------------------------------

void StartTasksNavigation() {
    if (TasksProvider()) return;
    TasksProvider() = InterfacePtr<INavigationProvider>(new TTasksNavigationProvider);
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    if (const InterfacePtr<INavigationSystem> navigation = client->GetNavigationSystem())
        navigation->RegisterNavigationProvider(QStringLiteral("jkwtasks"), TasksProvider());
    // Without the page list there is no panel, but the provider registered above still answers
    // "jkwtasks" addresses.
    if (!QFileInfo(SpecialFolder_VarnoxSystemTasksPages() + QStringLiteral("TasksPages.Txt")).isFile())
        return;
    TTasksView& tasks = TasksView();
    tasks.Panel = new TNavigationPanel;
    tasks.View = InterfacePtr<IServerView>(new TServerPanelView(QStringLiteral("Tasks"), tasks.Panel.data()));
    client->AddServerView(tasks.View);
}

// The client gives up the view first, then the reference is released, and the panel is deleted
// last, so the view is not left in the client with a deleted panel.
void StopTasksNavigation() {
    TTasksView& tasks = TasksView();
    if (tasks.View) {
        try {
            if (const InterfacePtr<IClient> client = Client()) client->RemoveServerView(tasks.View);
        } catch (...) {
            // A client going away has let go of its windows already.
        }
        tasks.View.Reset();
    }
    // Does nothing when the host's window has already freed the panel, as the pointer is then
    // null.
    delete tasks.Panel.data();
    TasksProvider().Reset();
}

// Null before the start, when no panel was made, and once the panel has been deleted; callers must
// test the result.
TNavigationPanel* TasksPanel() {
    return TasksView().Panel.data();
}

} // namespace atlasdesk
