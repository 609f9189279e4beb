/*
 * Runs a document whose content is the view produced by the last navigation. TWizardDocument
 * creates the form and its "Tasks" view in CreateViews and passes navigation on to
 * TMainWizardForm, which asks the client's navigation system for a view, hosts it and announces
 * the change. The form holds the current address and caption, and the document reads them from
 * there. Navigated notifications reach the document through a small handler object and refresh
 * both values. Until CreateViews has run the document has no form, and its methods answer with
 * empty or default values.
 */
#include "atlasdesk/scenes/Form_WizardMain.h"

#include <QFileInfo>
#include <QVBoxLayout>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/plugin/forms/RT_Navigation.h"

namespace atlasdesk {

namespace {

// Codes of the navigated event. Navigate sends the address code, and HandleNotification tells the
// two apart by these same constants.
constexpr int32_t cNavigatedAddress = 0;
constexpr int32_t cNavigatedCaption = 1;

bool IsWebOrFtp(const QString& Protocol) {
    return Protocol.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
           Protocol.compare(QLatin1String("ftp"), Qt::CaseInsensitive) == 0;
}

// Brings an address to one spelling for comparison: "Docs/My%20Page.htm" becomes "Docs\My
// Page.htm". No escape other than "%20" is decoded.
QString Normalized(QString Address) {
    return Address.replace(QStringLiteral("%20"), QStringLiteral(" ")).replace(u'/', u'\\');
}

// Without auto-fill a plain child widget does not paint its palette's window colour, so both
// settings are needed.
void WhitePanel(QWidget* Panel) {
    Panel->setAutoFillBackground(true);
    QPalette palette = Panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    Panel->setPalette(palette);
}

} // namespace

// The three results are cleared first, so text the caller left in them cannot survive. The
// navigation system's answer counts when it yields a protocol or an address; otherwise the text is
// split here.
void SplitDestination(const QString& Destination, QString& Protocol, QString& Address, QString& Parameters) {
    Protocol.clear();
    Address.clear();
    Parameters.clear();
    if (const InterfacePtr<IClient> client = Client())
        if (const InterfacePtr<INavigationSystem> navigation = client->GetNavigationSystem()) {
            navigation->ParseDestinationString(Destination, Protocol, Address, Parameters);
            if (!Protocol.isEmpty() || !Address.isEmpty()) return;
        }
    QString rest = Destination;
    const qsizetype scheme = rest.indexOf(QStringLiteral("://"));
    if (scheme > 0) {
        Protocol = rest.left(scheme);
        rest = rest.mid(scheme + 3);
    }
    // The first "?" ends the address; later ones belong to the parameters.
    const qsizetype question = rest.indexOf(u'?');
    Address = question < 0 ? rest : rest.left(question);
    Parameters = question < 0 ? QString() : rest.mid(question + 1);
}

bool SameNavigationAddress(const QString& A, const QString& B) {
    return Normalized(A).compare(Normalized(B), Qt::CaseInsensitive) == 0;
}

// The order of the tests matters: a web address ending in ".pdf" is still "favlink", and an "mk:"
// address ending in ".htm" is "HtmlHelp", not "html".
QString IconNameForAddress(const QString& Address) {
    QString protocol, address, parameters;
    SplitDestination(Address, protocol, address, parameters);
    if (IsWebOrFtp(protocol)) return QStringLiteral("favlink");
    const QString suffix = QFileInfo(address).suffix();
    if (suffix.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) return QStringLiteral("pdf");
    if (address.startsWith(QLatin1String("mk:"), Qt::CaseInsensitive)) return QStringLiteral("HtmlHelp");
    if (suffix.compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0 ||
        suffix.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("html");
    return QString();
}

// ---------------------------------------------------------------------------------------
// TMainWizardForm

TMainWizardForm::TMainWizardForm(QWidget* Owner)
    : TServerEditorForm(Owner) {
    setObjectName(QStringLiteral("MainWizardForm"));
    setWindowTitle(QStringLiteral("Wizard"));
    WhitePanel(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FWholePage = new QWidget(this);
    FWholePage->setObjectName(QStringLiteral("Panel_WholePage"));
    WhitePanel(FWholePage);
    layout->addWidget(FWholePage);
    auto* pageLayout = new QVBoxLayout(FWholePage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    FFrame = new QWidget(FWholePage);
    FFrame->setObjectName(QStringLiteral("Panel_Frame"));
    pageLayout->addWidget(FFrame);
    auto* frameLayout = new QVBoxLayout(FFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    FHost = new TExternalFormComponent(FFrame);
    FHost->setObjectName(QStringLiteral("ExternalFormHost"));
    frameLayout->addWidget(FHost);
}

// The hosted view is told before the base class destructor deletes the child widgets, among them
// the host it is attached to.
TMainWizardForm::~TMainWizardForm() {
    if (FHostedView) FHostedView->ParentWindowDestroyed();
}

bool TMainWizardForm::Navigate(const QString& Destination) {
    if (Destination.isEmpty()) return false;
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<INavigationSystem> navigation = client ? client->GetNavigationSystem() : nullptr;
    if (!navigation) return false;
    // Asking for the id makes Qt create the native window if there is none yet.
    winId();
    QString destination = Destination;
    InterfacePtr<IExternalForm> view;
    const bool handled = navigation->NavigateTo(FHostedView, destination, view) != 0;
    // A provider may navigate the hosted view in place and return that same view, as
    // THTMLNavigationProvider does. Nothing is attached again then, and the address and caption
    // are left to the navigated events. A handled destination without a view leaves the shown one
    // in place.
    if (handled && view && view.Get() != FHostedView.Get()) {
        FCurrentAddress = destination;
        // The old view is released from its parent before the new one takes its place in
        // FHostedView and in the host.
        if (FHostedView) FHostedView->ParentWindowDestroyed();
        FHostedView = view;
        FHost->AttachExternalForm(view);
        UpdateCaption();
        BroadcastNavigationEvent(HWND(winId()), cNavigatedAddress);
    }
    return handled;
}

void TMainWizardForm::UpdateCaption() {
    if (!FHostedView) return;
    FCurrentCaption = FHostedView->GetCaption();
    if (FCurrentCaption.isEmpty()) FCurrentCaption = QStringLiteral("Tasks");
    // For a TWizardDocument this goes to its SetFileName, which may shorten the caption;
    // FCurrentCaption keeps the full text.
    if (FServerDocument) FServerDocument->SetFileName(FCurrentCaption);
}

// ---------------------------------------------------------------------------------------
// TWizardDocumentView

TWizardDocumentView::TWizardDocumentView(IServerDocument* Document, TMainWizardForm* Form)
    : TInterfacedExtends(QStringLiteral("Tasks"), Document, Form)
    , FWizardForm(Form) {}

// Asks the hosted view first, since it may have moved on by itself after the form stored its
// address.
QString TWizardDocumentView::GetAddress() {
    InterfacePtr<INavigatorView> hosted;
    if (Supports(FWizardForm->HostedView(), hosted)) return hosted->GetAddress();
    return FWizardForm->CurrentAddress();
}

void TWizardDocumentView::Refresh() {
    InterfacePtr<INavigatorView> hosted;
    if (Supports(FWizardForm->HostedView(), hosted)) hosted->Refresh();
}

void TWizardDocumentView::Stop() {
    InterfacePtr<INavigatorView> hosted;
    if (Supports(FWizardForm->HostedView(), hosted)) hosted->Stop();
}

QString TWizardDocumentView::GetIconName() {
    return IconNameForAddress(GetAddress());
}

bool TWizardDocumentView::PaintThumbnail(HDC) {
    // Only an HTML view has a thumbnail, and a device context number from another module
    // names no canvas here that could be drawn on: nothing is painted, and that is said.
    return false;
}

// ---------------------------------------------------------------------------------------
// TWizardDocument

class TWizardDocument::THandler : public TInterfacedObject<INotificationHandlerImpl> {
public:
    explicit THandler(TWizardDocument* Document)
        : FDocument(Document) {}
    void HandleNotification(const InterfacePtr<INotification>& Notification) override {
        if (FDocument) FDocument->HandleNotification(Notification);
    }
    // Set to null by the document's destructor. The client may hold the handler longer than the
    // document lives, and later notifications are then dropped.
    TWizardDocument* FDocument;
};

TWizardDocument::TWizardDocument(const InterfacePtr<IServerModule>& AModule, const QString& AFileName,
                                 const QString& AKind)
    : TInterfacedExtends(AModule, AKind, AFileName) {
    // Registered before there is a form; HandleNotification ignores what arrives until CreateViews
    // has made one.
    FHandler = InterfacePtr<INotificationHandler>(new THandler(this));
    if (const InterfacePtr<IClient> client = Client()) client->RegisterNotificationHandler(FHandler);
}

TWizardDocument::~TWizardDocument() {
    static_cast<THandler*>(FHandler.Get())->FDocument = nullptr;
    // An exception leaving a destructor would end the process, so it is stopped here and the form
    // is still deleted.
    try {
        if (const InterfacePtr<IClient> client = Client()) client->UnregisterNotificationHandler(FHandler);
    } catch (...) {
        // A client going away has let go of its handlers already.
    }
    delete FForm;
}

void TWizardDocument::CreateViews() {
    FForm = new TMainWizardForm;
    // The form must know its document before the first navigation, or UpdateCaption could not pass
    // the caption on as the name.
    FForm->SetServerDocument(static_cast<IServerDocumentImpl*>(this));
    auto* view = new TWizardDocumentView(static_cast<IServerDocumentImpl*>(this), FForm);
    FForm->SetView(view);
    AddView(InterfacePtr<IServerDocumentView>(static_cast<IServerDocumentViewImpl*>(view)));
}

InterfacePtr<IExternalForm> TWizardDocument::GetDocumentScene() {
    return FForm ? FForm->HostedView() : nullptr;
}

QString TWizardDocument::GetAddress() {
    return FForm ? FForm->CurrentAddress() : QString();
}

QString TWizardDocument::GetCaption() {
    return FForm ? FForm->CurrentCaption() : QString();
}

bool TWizardDocument::IsSameAddress(const QString& AnAddress) {
    return SameNavigationAddress(GetAddress(), AnAddress);
}

// LongBool results use -1 for true and 0 for false. Before CreateViews the answer is 0.
LongBool TWizardDocument::NavigateTo(const QString& AnAddress) {
    return FForm && FForm->Navigate(AnAddress) ? -1 : 0;
}

// A hosted view that is no ISceneView, or no view at all, does not hold up closing.
LongBool TWizardDocument::GetCanClose() {
    InterfacePtr<ISceneView> scene;
    if (FForm && Supports(FForm->HostedView(), scene)) return scene->CanClose();
    return -1;
}

QString TWizardDocument::SetFileName(const QString& AFileName) {
    QString protocol, address, parameters;
    SplitDestination(AFileName, protocol, address, parameters);
    QString name = AFileName;
    if (!IsWebOrFtp(protocol)) {
        const QString path = QString(address).replace(u'/', u'\\');
        // "C:/Docs/Guide.pdf" gives "Guide.pdf". Without a backslash lastIndexOf returns -1, so
        // the part starts at 0 and the whole text is kept.
        name = path.mid(path.lastIndexOf(u'\\') + 1);
    }
    return TServerDocument::SetFileName(name);
}

void TWizardDocument::HandleNotification(const InterfacePtr<INotification>& Notification) {
    InterfacePtr<IEventNavigated> navigated;
    if (!FForm || !Supports(Notification, navigated)) return;
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocumentView> current = client ? client->GetCurrentView() : nullptr;
    // Events that come while another document's view is current are not for this document. The
    // casts select the IServerDocument base, so that pointers of the same interface are compared.
    // Without a current view a caption event still goes through, while an address event changes
    // nothing.
    if (current) {
        const InterfacePtr<IServerDocument> owner = current->GetOwnerDocument();
        if (owner.Get() != static_cast<IServerDocument*>(static_cast<IServerDocumentImpl*>(this))) return;
    }
    const int32_t code = navigated->GetCode();
    if (code == cNavigatedAddress) {
        InterfacePtr<INavigatorView> view;
        if (current && Supports(current, view)) FForm->SetCurrentAddress(view->GetAddress());
    } else if (code == cNavigatedCaption) {
        FForm->UpdateCaption();
    }
}

} // namespace atlasdesk
