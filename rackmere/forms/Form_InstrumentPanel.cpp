#include "rackmere/forms/Form_InstrumentPanel.h"

#include <exception>
#include <limits>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/Registry.h"
#include "rackmere/client/RT_Hooks.h"
#include "rackmere/forms/Manage_DeviceViews.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/idl/InstrumentDriverInterfaces.h"

namespace rackmere {

// ---------------------------------------------------------------------------------------
// Screens

void CenterOnActiveMonitor(QWidget* AForm) {
    QWidget* active = QApplication::activeWindow();
    const QPoint anchor = active ? active->geometry().center() : QCursor::pos();
    TMonitorInfo info;
    GetMonitorInfoFromPoint(Point(anchor.x(), anchor.y()), info);
    if (info.cbSize == 0) return;
    const QRect work(info.rcWork.Left, info.rcWork.Top, info.rcWork.Width(), info.rcWork.Height());
    const QSize size = AForm->frameGeometry().size();
    AForm->move(work.left() + (work.width() - size.width()) / 2,
                work.top() + (work.height() - size.height()) / 2);
}

void KeepOnScreen(QWidget* AForm) {
    const QRect bounds = AForm->geometry();
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return;
    // The title bar above the window's client area; before the window has a frame, the
    // style's own height of one.
    int titleBar = bounds.top() - AForm->frameGeometry().top();
    if (titleBar <= 0) titleBar = AForm->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, AForm);
    for (QScreen* screen : screens) {
        const QRect g = screen->availableGeometry();
        if (!g.intersects(bounds)) continue;
        // Shown on this screen, its title bar stays there to be taken with the mouse.
        if (bounds.top() - titleBar < g.top()) AForm->move(bounds.left(), g.top() + titleBar);
        return;
    }
    // Nearest screen by the distance of the window's centre to the screen.
    QScreen* nearest = screens.first();
    qint64 best = std::numeric_limits<qint64>::max();
    const QPoint centre = bounds.center();
    for (QScreen* screen : screens) {
        const QRect g = screen->availableGeometry();
        const qint64 dx = centre.x() < g.left()    ? g.left() - centre.x()
                          : centre.x() > g.right() ? centre.x() - g.right()
                                                   : 0;
        const qint64 dy = centre.y() < g.top()      ? g.top() - centre.y()
                          : centre.y() > g.bottom() ? centre.y() - g.bottom()
                                                    : 0;
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = screen;
        }
    }
    const QRect g = nearest->availableGeometry();
    const int left = std::clamp(bounds.left(), g.left(), std::max(g.left(), g.right() + 1 - bounds.width()));
    const int top = std::clamp(bounds.top(), g.top() + titleBar,
                               std::max(g.top() + titleBar, g.bottom() + 1 - bounds.height()));
    AForm->move(left, top);
}

// ---------------------------------------------------------------------------------------
// TRackmerePanelForm

TRackmerePanelForm::TRackmerePanelForm(QWidget* AOwner)
    : QWidget(nullptr, Qt::Window) {
    // A window of its own with its own taskbar button: it does not hide with the main window.
    Q_UNUSED(AOwner);
    setObjectName(QStringLiteral("RackmerePanelForm"));
    resize(362, 330);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Holder = new TExternalFormComponent(this);
    Holder->setObjectName(QStringLiteral("Holder"));
    layout->addWidget(Holder);
}

void TRackmerePanelForm::Construct() {
    if (const InterfacePtr<IExternalForm> view = GetView()) {
        int32_t left = 0, top = 0, width = 0, height = 0;
        view->GetBounds(left, top, width, height);
        Holder->SetExternalForm(view);
        resize(width, height);
        BoundsKey = view->GetCaption();
        setWindowTitle(view->GetCaption() + GetCaptionSuffix());
    }
    InitializeWindow();
}

TRackmerePanelForm::~TRackmerePanelForm() {
    SaveBounds();
}

void TRackmerePanelForm::RestoreBounds() {
    // A window without a key of its own would share the one place of every other such window.
    if (BoundsKey.isEmpty()) return;
    TRegistryIniFile store(GetFormBoundsRegistryKey());
    const int32_t left = store.ReadInteger(BoundsKey, QStringLiteral("Left"), x());
    const int32_t top = store.ReadInteger(BoundsKey, QStringLiteral("Top"), y());
    const int32_t width = store.ReadInteger(BoundsKey, QStringLiteral("Width"), this->width());
    const int32_t height = store.ReadInteger(BoundsKey, QStringLiteral("Height"), this->height());
    move(left, top);
    resize(width, height);
    KeepOnScreen(this);
}

void TRackmerePanelForm::SaveBounds() {
    if (BoundsKey.isEmpty()) return;
    TRegistryIniFile store(GetFormBoundsRegistryKey());
    store.WriteInteger(BoundsKey, QStringLiteral("Left"), x());
    store.WriteInteger(BoundsKey, QStringLiteral("Top"), y());
    store.WriteInteger(BoundsKey, QStringLiteral("Width"), width());
    store.WriteInteger(BoundsKey, QStringLiteral("Height"), height());
    // The four values are saved together when the store closes.
}

void TRackmerePanelForm::ApplyConstraints(const InterfacePtr<IExternalForm>& AView) {
    InterfacePtr<ICustomInstrumentPanelView> panelView;
    if (!Supports(AView, panelView)) return;
    setMinimumSize(panelView->GetMinWidth(), panelView->GetMinHeight());
    setMaximumSize(panelView->GetMaxWidth(), panelView->GetMaxHeight());
    Qt::WindowFlags flags =
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (panelView->GetResizable())
        flags |= Qt::WindowMaximizeButtonHint;
    else
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    setWindowFlags(flags);
    setProperty("Resizable", panelView->GetResizable());
}

bool TRackmerePanelForm::MatchesDevice(IExternalForm* AView, IKorvoDevice* ADevice) {
    InterfacePtr<ICustomInstrumentPanelView> panelView;
    if (!ADevice || !Supports<ICustomInstrumentPanelView>(static_cast<IInterface*>(AView), panelView))
        return false;
    return panelView->GetInstrumentUniqueId().compare(ADevice->GetUniqueId(), Qt::CaseInsensitive) == 0;
}

bool TRackmerePanelForm::ShowsDevice(IKorvoDevice* ADevice) const {
    return MatchesDevice(Holder->Form().Get(), ADevice);
}

void TRackmerePanelForm::closeEvent(QCloseEvent* AEvent) {
    if (Supports<IServerView>(static_cast<IInterface*>(Holder->Form().Get()))) {
        InterfacePtr<IServerView> view;
        Supports(Holder->Form(), view);
        view->Hide();
        AEvent->accept();
        deleteLater();
        return;
    }
    AEvent->accept(); // hides the window
}

// ---------------------------------------------------------------------------------------
// TInstrumentPanelForm

TInstrumentPanelForm::TInstrumentPanelForm(TDeviceViewManager* AManager,
                                           const InterfacePtr<IDeviceLink>& ALink)
    : TRackmerePanelForm(AManager ? AManager->OwnerWindow() : nullptr)
    , Link(ALink) {
    setObjectName(QStringLiteral("InstrumentPanelForm"));
    Construct();
}

InterfacePtr<IExternalForm> TInstrumentPanelForm::GetView() {
    const InterfacePtr<IKorvoDevice> device = Link->GetKorvoDevice();
    if (!device) return nullptr;
    device->CustomAction_Execute(0);
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerModule> module =
        client ? client->GetServerModuleByName(QStringLiteral("Gatecraft")) : nullptr;
    if (!module) return nullptr;
    const int32_t count = module->GetViewCount();
    for (int32_t i = 0; i < count; ++i) {
        const InterfacePtr<IServerView> view = module->GetViews(i);
        if (view && MatchesDevice(view.Get(), device.Get())) return InterfacePtr<IExternalForm>(view.Get());
    }
    return nullptr;
}

QString TInstrumentPanelForm::GetCaptionSuffix() {
    QString label;
    const InterfacePtr<IKorvoPort> port = OwningPort(Link.Get());
    if (port)
        if (const InterfacePtr<IJtagPort> jtagPort = port->GetJtagPort())
            label = QString::number(GetJTagPortIndex(jtagPort.Get())) + u'/';
    label += QString::number(Link->GetJTAGIndex());
    return QStringLiteral(" (") + label + u' ' + BoundsKey + u')';
}

void TInstrumentPanelForm::InitializeWindow() {
    const InterfacePtr<IKorvoDevice> device = Link->GetKorvoDevice();
    BoundsKey = device ? device->GetDeviceDescription() : Link->GetDeviceName();
    setWindowTitle(QStringLiteral("Rackmere Instrument") + GetCaptionSuffix());
    if (const InterfacePtr<IExternalForm> view = GetView()) {
        ApplyConstraints(view);
        view->Show();
    }
    CenterOnActiveMonitor(this);
    RestoreBounds();
    Holder->show();
}

// ---------------------------------------------------------------------------------------
// TServerViewPanelForm

TServerViewPanelForm::TServerViewPanelForm(QWidget* AOwner, const InterfacePtr<IServerView>& AView)
    : TRackmerePanelForm(AOwner)
    , View(AView) {
    setObjectName(QStringLiteral("ServerViewPanelForm"));
    Construct();
}

InterfacePtr<IExternalForm> TServerViewPanelForm::GetView() {
    return InterfacePtr<IExternalForm>(View.Get());
}

void TServerViewPanelForm::SetDocument(const InterfacePtr<IServerDocument>& ADocument) {
    Document = ADocument;
    UpdateDocumentCaption();
    // An editor's view has no caption of its own: its window keeps its place and size under
    // the document's kind, so a sheet's window does not open where the devices view was.
    if (!BoundsKey.isEmpty() || !Document) return;
    try {
        BoundsKey = QStringLiteral("Document ") + Document->GetKind();
    } catch (const std::exception&) {
        return; // a document that cannot say its kind keeps the window where it opened
    }
    RestoreBounds();
}

void TServerViewPanelForm::UpdateDocumentCaption() {
    if (!Document) return;
    try {
        // Stored names may carry either separator.
        QString name = Document->GetFileName();
        name.replace(u'\\', u'/');
        // A module's own view is a document named "<view>.<module>" that no file holds: its
        // window is titled by the view.
        const InterfacePtr<IServerModule> module = Document->GetServerModule();
        const QFileInfo file(name);
        if (module && !file.exists() &&
            file.suffix().compare(module->GetModuleName(), Qt::CaseInsensitive) == 0)
            name = file.completeBaseName();
        name = name.section(u'/', -1);
        if (!name.isEmpty()) setWindowTitle(name);
    } catch (const std::exception&) {
        // The window keeps the caption it has.
    }
}

void TServerViewPanelForm::closeEvent(QCloseEvent* AEvent) {
    bool canClose = true;
    try {
        canClose = !Document || Document->GetCanClose();
    } catch (const std::exception&) {
        // A document that cannot answer does not keep its window open for ever.
    }
    if (!canClose) {
        AEvent->ignore();
        return;
    }
    if (FreeOnClose) {
        // The document stays open, out of sight: showing it again opens a window anew.
        if (Document) Document->SetIsShown(0);
        TRackmerePanelForm::closeEvent(AEvent);
        return;
    }
    SaveBounds();
    AEvent->accept(); // hides the window
}

bool TServerViewPanelForm::event(QEvent* AEvent) {
    if (AEvent->type() == QEvent::WindowActivate && Document) {
        try {
            if (const InterfacePtr<IClient> client = Client()) {
                // Its view is the one with the focus now: links followed inside it navigate it.
                InterfacePtr<IServerDocumentView> documentView;
                if (Supports(View, documentView)) client->SetCurrentView(documentView);
                client->BroadcastNotification(
                    InterfacePtr<INotification>(new TDocumentNotification(cDocumentActivating, Document)));
            }
        } catch (const std::exception&) {
            // A module failing on the notification leaves the window as it is.
        }
    }
    return TRackmerePanelForm::event(AEvent);
}

void TServerViewPanelForm::InitializeWindow() {
    BoundsKey = windowTitle();
    CenterOnActiveMonitor(this);
    RestoreBounds();
}

} // namespace rackmere
