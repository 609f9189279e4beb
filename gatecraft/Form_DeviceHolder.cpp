/*
 * Shows the instrument views of Korvo devices as a stack of panels in a rack form and keeps the
 * stack in step with the devices. ShowPanel has a device create its viewer and wraps it in a
 * panel; RefreshPanels confirms the panels whose devices still qualify and removes the others.
 * LayoutPanels stacks the panels in the order of the Panels list and records the content height,
 * from which ResizeRacks gives the racks one common size. Sorting and dragging change that order.
 * During a drag the rack filters the application's events and passes mouse moves to a dragger,
 * which picks the target panel.
 */
#include "gatecraft/Form_DeviceHolder.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "gatecraft/DeviceLink.h"
#include "gatecraft/KorvoPort.h"
#include "gatecraft/KorvoWorkbench.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/ExternalFormComponent.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace gatecraft {

namespace {

// Pixels the pointer must travel along one axis before a press becomes a drag: a move of 9 by 9
// does nothing yet, 10 by 0 starts it.
constexpr int cDragThreshold = 10;
// Thickness in pixels of each side of the frame drawn around a drop target.
constexpr int cFocusBar = 6;

// The background tile: a dark rail with a lighter edge and two mounting holes.
QPixmap RackTile(int AWidth) {
    QPixmap tile(AWidth, 20);
    QPainter painter(&tile);
    QLinearGradient gradient(0, 0, 0, 20);
    gradient.setColorAt(0, QColor(0x3c, 0x3c, 0x40));
    gradient.setColorAt(0.5, QColor(0x2a, 0x2a, 0x2e));
    gradient.setColorAt(1, QColor(0x1c, 0x1c, 0x1f));
    painter.fillRect(tile.rect(), gradient);
    painter.setPen(QColor(0x55, 0x55, 0x5a));
    painter.drawLine(0, 0, AWidth, 0);
    painter.setBrush(QColor(0x10, 0x10, 0x10));
    painter.setPen(QColor(0x66, 0x66, 0x6a));
    // The holes are 8 pixels wide and lie 8 pixels from either end: in a tile 724 wide the right
    // one spans 708 to 716.
    for (int x : {8, AWidth - 16})
        painter.drawEllipse(x, 6, 8, 8);
    return tile;
}

// Interface identity: the same object whatever interface of it is held.
bool SameObject(IInterface* A, IInterface* B) {
    if (A == B) return true;
    if (!A || !B) return false;
    // Different interfaces of one object can have different addresses, so each side is asked for
    // its IInterface and those pointers are compared. An object that yields none matches nothing
    // but its own pointer.
    InterfacePtr<IInterface> a, b;
    Supports(A, a);
    Supports(B, b);
    return a && a.Get() == b.Get();
}

// Null when there is no client, so callers test the result before using it.
InterfacePtr<IGUIManager> GUIManager() {
    const InterfacePtr<IClient> client = Client();
    return client ? client->GetGUIManager() : nullptr;
}

// Holds the racks without owning them: each form adds itself when constructed and takes itself out
// when destroyed.
std::vector<TDeviceHolderForm*>& RackList() {
    static std::vector<TDeviceHolderForm*> racks;
    return racks;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TInstrumentRackPanel

TInstrumentRackPanel::TInstrumentRackPanel(TDeviceHolderForm* ARack,
                                           const InterfacePtr<IInstrumentView>& AView)
    : QFrame(ARack)
    , FRack(ARack)
    , FView(AView) {
    setObjectName(QStringLiteral("InstrumentPanel"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setFrameShape(QFrame::Box);
    resize(ARack->MaxContentWidth, 300);
    Holder = new TExternalFormComponent(this);
    Holder->setObjectName(QStringLiteral("Holder"));
    // The holder lies over the panel and would receive the presses made on the instrument's
    // surface; the filter turns them into presses on the panel, so the menu and dragging work
    // there too.
    Holder->installEventFilter(this);
    Holder->SetExternalForm(AView);
}

void TInstrumentRackPanel::mousePressEvent(QMouseEvent* AEvent) {
    const QPoint pos = AEvent->globalPosition().toPoint();
    if (AEvent->button() == Qt::RightButton)
        FRack->PopupAt(pos);
    else if (AEvent->button() == Qt::LeftButton)
        FRack->BeginDrag(this, pos);
}

bool TInstrumentRackPanel::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AWatched == Holder && AEvent->type() == QEvent::MouseButtonPress) {
        // The handler reads the global position, so an event addressed to the holder needs no
        // conversion to panel coordinates.
        mousePressEvent(static_cast<QMouseEvent*>(AEvent));
        return true;
    }
    return QFrame::eventFilter(AWatched, AEvent);
}

// ---------------------------------------------------------------------------------------
// TDragFocusFrame

TDragFocusFrame::TDragFocusFrame(QWidget* AParent)
    : QWidget(AParent) {
    setObjectName(QStringLiteral("DragFocusFrame"));
    // The frame is laid over a panel merely to mark it; mouse events pass through to what lies
    // beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void TDragFocusFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // A pattern brush paints just its dots and leaves the gaps alone, so the black fill has to
    // come first to give a black and white checker.
    const QBrush checker(Qt::white, Qt::Dense4Pattern);
    painter.fillRect(rect(), checker);
}

// ---------------------------------------------------------------------------------------
// TInstrumentPanelDragger

TInstrumentPanelDragger::TInstrumentPanelDragger(TDeviceHolderForm* ARack, TInstrumentRackPanel* APanel,
                                                 const QPoint& AStart)
    : FRack(ARack)
    , FPanel(APanel)
    , FStart(AStart)
    , FCurrent(AStart) {}

void TInstrumentPanelDragger::MouseMove(const QPoint& AGlobalPos) {
    FCurrent = AGlobalPos;
    // Once started, a drag stays started even if the pointer returns to where it began.
    if (!FStarted) {
        const QPoint delta = AGlobalPos - FStart;
        if (std::abs(delta.x()) < cDragThreshold && std::abs(delta.y()) < cDragThreshold) return;
        FStarted = true;
    }
    // The target is worked out afresh on each move, so leaving a panel clears it and a release
    // there changes nothing.
    FTarget = nullptr;
    QRect focus;
    // Panels can reach beyond the rack's edge, so the pointer must be inside the rack itself
    // before a panel counts as hit.
    const QRect rackRect(FRack->mapToGlobal(QPoint(0, 0)), FRack->size());
    if (rackRect.contains(AGlobalPos)) {
        TInstrumentRackPanel* target = FRack->PanelAt(AGlobalPos);
        if (target && target != FPanel) {
            FTarget = target;
            // The panel's geometry is in rack coordinates, the same as the focus frame's, because
            // both are children of the rack.
            focus = target->geometry();
        }
    }
    FRack->setCursor(FTarget ? Qt::ArrowCursor : Qt::ForbiddenCursor);
    // The frame is touched when the rectangle changes, not on every mouse move within the same
    // target.
    if (focus != FFocusRect) {
        FFocusRect = focus;
        FRack->ShowFocusRect(FFocusRect);
    }
}

// ---------------------------------------------------------------------------------------
// TDeviceHolderForm

TDeviceHolderForm::TDeviceHolderForm(const QString& ACaption, QWidget* AOwner)
    : TServerPanelForm(AOwner)
    , FRackImage(RackTile(724)) {
    setWindowTitle(ACaption);
    // paintEvent covers the whole form with tiles, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FFocusFrame = new TDragFocusFrame(this);
    resize(724, 119);
    RackList().push_back(this);
}

TDeviceHolderForm::~TDeviceHolderForm() {
    // The drag ends first, while its panel still exists, so that neither the application filter
    // nor the mouse grab outlives the rack.
    EndDrag(true);
    auto& racks = RackList();
    racks.erase(std::remove(racks.begin(), racks.end(), this), racks.end());
    // The panels are Qt children of the rack. Deleting one takes it off the child list, so the
    // base class does not delete it again, and here the rack's own members are still alive.
    for (TInstrumentRackPanel* panel : Panels)
        delete panel;
    Panels.clear();
}

const std::vector<TDeviceHolderForm*>& TDeviceHolderForm::Racks() {
    return RackList();
}

bool TDeviceHolderForm::HasRealCable(const InterfacePtr<IDeviceLink>& ALink) {
    InterfacePtr<IDeviceLink_Internal> link;
    // A link without the internal interface, or one without a port, counts as having no cable.
    if (!Supports(ALink, link)) return false;
    IKorvoPort_Internal* port = link->GetKorvoPort();
    return port && port->GetPortKind() == eKorvoPortKind_JTag;
}

void TDeviceHolderForm::SetRackPanelVisible(bool AVisible) {
    if (const InterfacePtr<IGUIManager> manager = GUIManager())
        manager->SetPanelVisibleInCurrentForm(GetRackPanelName(), AVisible ? -1 : 0);
}

// isHidden asks about the panel itself, so a panel in a rack that is off screen is still found;
// isVisible would miss it and ShowPanel would build a second one.
TInstrumentRackPanel* TDeviceHolderForm::FindPanel(IInstrumentView* AView) const {
    if (!AView) return nullptr;
    for (TInstrumentRackPanel* panel : Panels)
        if (!panel->isHidden() && SameObject(panel->View().Get(), AView)) return panel;
    return nullptr;
}

bool TDeviceHolderForm::IsShown(const InterfacePtr<IDeviceLink>& ALink) const {
    const InterfacePtr<IKorvoDevice> device = ALink ? ALink->GetKorvoDevice() : nullptr;
    return device && FindPanel(device->GetViewer().Get());
}

void TDeviceHolderForm::IdleTick() {
    const InterfacePtr<IKorvoNotification> korvo(new TKorvoNotification(cKorvoOnIdle));
    const InterfacePtr<INotification> idle(korvo.Get());
    // A view may close its own panel while handling the tick.
    const std::vector<TInstrumentRackPanel*> panels = Panels;
    // The copied list may hold panels deleted by an earlier view. Membership is therefore tested
    // by pointer value before isVisible touches the object. Panels that are not on screen get no
    // tick.
    for (TInstrumentRackPanel* panel : panels)
        if (std::find(Panels.begin(), Panels.end(), panel) != Panels.end() && panel->isVisible())
            panel->View()->ReceiveNotification(idle);
}

void TDeviceHolderForm::HandleNotification(const InterfacePtr<INotification>& ANotification) {
    InterfacePtr<IKorvoNotification> korvo;
    if (Supports(ANotification, korvo)) {
        const int32_t code = korvo->GetCode();
        // The codes that open and close an update do not refresh the panels; any other Korvo
        // notification does, before the views hear of it below.
        if (code != cKorvoBeginUpdate && code != cKorvoEndUpdate) RefreshPanels();
        if (code == cKorvoInstrumentsChanged) {
            LayoutPanels();
            ResizeRacks();
        }
    }
    // Notifications of every kind go on to the viewers of the rack's devices, whether or not a
    // viewer has a panel. The count is read again at each step, so the loop ends early if the
    // device list shrinks meanwhile.
    for (int32_t i = 0; i < GetDeviceCount(); ++i)
        if (const InterfacePtr<IDeviceLink> link = GetDevice(i))
            if (const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice())
                if (const InterfacePtr<IInstrumentView> view = device->GetViewer())
                    view->ReceiveNotification(ANotification);
}

void TDeviceHolderForm::RefreshPanels() {
    // A hidden rack just notes that a refresh is due and showEvent makes up for it. ShowPanel sets
    // ForcedRefresh to get past this test, since it may run before the rack is on screen.
    if (!isVisible() && !ForcedRefresh) {
        RefreshPending = true;
        return;
    }
    RefreshPending = false;
    // Each panel starts unconfirmed and must earn its place below. If the workbench is not
    // connected the loop is skipped, so no panel is confirmed and the whole stack is removed.
    for (TInstrumentRackPanel* panel : Panels)
        panel->Confirmed = false;
    if (WorkbenchConnected()) {
        for (int32_t i = 0; i < GetDeviceCount(); ++i) {
            const InterfacePtr<IDeviceLink> link = GetDevice(i);
            const InterfacePtr<IKorvoDevice> device = link ? link->GetKorvoDevice() : nullptr;
            if (!device || !HasRealCable(link)) continue;
            TInstrumentRackPanel* panel = FindPanel(device->GetViewer().Get());
            if (!panel) continue;
            // -1 stands for an unknown position. The keys are reset on each refresh so that an old
            // position does not linger when the JTAG device can no longer be matched.
            panel->PortSortKey = -1;
            panel->JtagSortKey = -1;
            if (const InterfacePtr<IJTagDevice> jtagDevice = link->GetJTAGDevice()) {
                const InterfacePtr<IDeviceInformation> information = jtagDevice->GetDeviceInformation();
                // The position counts if the device now found there has the link's device name,
                // regardless of case. A mismatch leaves the keys at -1 but the panel is still
                // confirmed.
                if (information &&
                    information->GetDeviceName().compare(link->GetDeviceName(), Qt::CaseInsensitive) == 0) {
                    const InterfacePtr<IJTagChannel> channel = device->JTagChannel();
                    panel->PortSortKey = channel ? GetJTagPortIndex(channel->GetOwnerJtagPort().Get()) : -1;
                    panel->JtagSortKey = link->GetJTAGIndex();
                }
            }
            panel->Confirmed = true;
            const InterfacePtr<IInstrumentView>& view = panel->View();
            view->UpdateDisplay();
            if (const InterfacePtr<IProject> project = link->GetFPGAProject())
                view->SetProjectDetails(project->DM_ProjectFullPath(), link->GetConfiguration());
            else
                view->SetProjectDetails(QString(), QString());
        }
    }
    bool removed = false;
    // RemovePanel erases from Panels, which would invalidate iterators into it, so the loop walks
    // a copy, last panel first. Layout and resizing follow once, after the last removal.
    const std::vector<TInstrumentRackPanel*> panels = Panels;
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        if ((*it)->Confirmed) continue;
        RemovePanel(*it);
        removed = true;
    }
    if (removed) AfterRemoval();
}

bool TDeviceHolderForm::WorkbenchConnected() {
    const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench();
    return workbench && workbench->GetIsConnected();
}

void TDeviceHolderForm::RemovePanel(TInstrumentRackPanel* APanel) {
    // The dragger holds a plain pointer to the panel it moves, so a drag of this panel is
    // cancelled before the panel is deleted.
    if (FDragger && FDragger->Panel() == APanel) EndDrag(true);
    // The view is told that it is hidden while its panel still exists.
    APanel->View()->Hidden();
    APanel->hide();
    Panels.erase(std::remove(Panels.begin(), Panels.end(), APanel), Panels.end());
    delete APanel;
}

void TDeviceHolderForm::AfterRemoval() {
    LayoutPanels();
    if (!Panels.empty())
        ResizeRacks();
    else
        SetRackPanelVisible(false);
}

void TDeviceHolderForm::LayoutPanels() {
    // The stack starts 2 pixels above the rack's edge, and each holder sits 2 pixels down in its
    // panel, so the first view begins at 0. Views 100 and 150 high give panels of 102 and 152 at
    // -2 and 100; top ends at 252 and ContentHeight is 254. With no panels it is 8.
    int32_t top = -2;
    const int32_t panelWidth = std::min(width(), MaxContentWidth);
    for (TInstrumentRackPanel* panel : Panels) {
        if (panel->isHidden() || !panel->View()) continue;
        panel->move(0, top);
        int32_t left = 0, viewTop = 0, viewWidth = 0, viewHeight = 0;
        // The view decides its own size: its height sets that of the holder and panel, and it is
        // then put at the holder's origin with its size unchanged.
        panel->View()->GetInstrumentBounds(left, viewTop, viewWidth, viewHeight);
        panel->Holder->setGeometry(0, 2, panelWidth, viewHeight);
        panel->View()->SetInstrumentBounds(0, 0, viewWidth, viewHeight);
        panel->resize(panelWidth, panel->Holder->y() + panel->Holder->height());
        panel->Holder->show();
        top += panel->height();
    }
    ContentHeight = std::max(top + 2, 8);
}

void TDeviceHolderForm::ShowPanel(const InterfacePtr<IDeviceLink>& ALink) {
    const InterfacePtr<IKorvoDevice> device = ALink ? ALink->GetKorvoDevice() : nullptr;
    if (!device) return;
    // A viewer is created when no panel shows the device yet; for a device already shown, the call
    // just brings the rack forward and resizes.
    if (!FindPanel(device->GetViewer().Get()) && device->CreateViewer()) {
        if (const InterfacePtr<IInstrumentView> view = device->GetViewer()) {
            auto* panel = new TInstrumentRackPanel(this, view);
            if (const InterfacePtr<IProject> project = ALink->GetProject())
                view->SetProjectDetails(project->DM_ProjectFullPath(), ALink->GetConfiguration());
            Panels.push_back(panel);
            panel->show();
            ForcedRefresh = true;
            try {
                // The refresh may remove the new panel at once, for instance when its device has
                // no real cable, so the local pointer must not be used after this call.
                RefreshPanels();
            } catch (...) {
                // The flag is cleared on failure too; left set, it would make a hidden rack
                // refresh at once instead of deferring.
                ForcedRefresh = false;
                throw;
            }
            ForcedRefresh = false;
            LayoutPanels();
        }
    }
    SetRackPanelVisible(true);
    ResizeRacks();
}

void TDeviceHolderForm::HidePanel(const InterfacePtr<IDeviceLink>& ALink) {
    const InterfacePtr<IKorvoDevice> device = ALink ? ALink->GetKorvoDevice() : nullptr;
    if (!device) return;
    TInstrumentRackPanel* panel = FindPanel(device->GetViewer().Get());
    if (!panel) return;
    RemovePanel(panel);
    AfterRemoval();
}

void TDeviceHolderForm::ResizeRacks() {
    // A rack without panels counts as 0, so width and height stay below 1 when there is nothing to
    // show anywhere, and the racks are hidden. Otherwise each rack, empty ones included, gets the
    // largest size: contents 254 and 400 high give both racks 400.
    int32_t width = -10, height = -10;
    for (TDeviceHolderForm* rack : RackList()) {
        width = std::max(width, rack->Panels.empty() ? 0 : rack->MaxContentWidth);
        height = std::max(height, rack->Panels.empty() ? 0 : rack->ContentHeight);
    }
    const InterfacePtr<IGUIManager> manager = GUIManager();
    for (TDeviceHolderForm* rack : RackList()) {
        if (width < 1 || height < 1)
            rack->SetRackPanelVisible(false);
        else if (manager)
            manager->ResizePanel(rack->GetRackPanelName(), width, height);
    }
}

// Sorts by the positions that RefreshPanels last stored, port first and then chain index. Port 0,
// index 3 gives 3 and port 1, index 2 gives 65538; an unknown position gives -65537 and comes
// first. The 64-bit key keeps the product from overflowing, and the stable sort leaves panels with
// equal keys in their present order.
void TDeviceHolderForm::OrderByJTAGID() {
    const auto key = [](const TInstrumentRackPanel* panel) {
        return static_cast<int64_t>(panel->PortSortKey) * 65536 + panel->JtagSortKey;
    };
    std::stable_sort(
        Panels.begin(), Panels.end(),
        [&](const TInstrumentRackPanel* a, const TInstrumentRackPanel* b) { return key(a) < key(b); });
    LayoutPanels();
}

void TDeviceHolderForm::MovePanel(TInstrumentRackPanel* APanel, TInstrumentRackPanel* ATarget) {
    const auto from = std::find(Panels.begin(), Panels.end(), APanel);
    const auto to = std::find(Panels.begin(), Panels.end(), ATarget);
    // A panel that left the list during the drag is not found, and then nothing moves.
    if (from == Panels.end() || to == Panels.end() || from == to) return;
    // The position is kept as an index because erase invalidates the iterators. The panel takes
    // the place the target had: in A B C D, A dropped on C gives B C A D, while D dropped on B
    // gives A D B C.
    const auto targetIndex = to - Panels.begin();
    Panels.erase(from);
    Panels.insert(Panels.begin() + targetIndex, APanel);
    LayoutPanels();
}

void TDeviceHolderForm::ShowHideItemClick(int32_t AIndex) {
    if (AIndex < 0 || AIndex >= GetDeviceCount()) return; // the devices changed under the menu
    const InterfacePtr<IDeviceLink> link = GetDevice(AIndex);
    if (IsShown(link))
        HidePanel(link);
    else
        ShowPanel(link);
}

QMenu* TDeviceHolderForm::BuildPopupMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu"));
    menu->addAction(QStringLiteral("Order By JTAG ID"), this, [this] { OrderByJTAGID(); });
    QAction* fit = menu->addAction(QStringLiteral("Resize Panel To Fit"), this, [] { ResizeRacks(); });
    const InterfacePtr<IGUIManager> manager = GUIManager();
    fit->setEnabled(manager && manager->CanResizePanel(GetRackPanelName()));
    menu->addSeparator();
    QMenu* sub = menu->addMenu(QStringLiteral("Show/Hide Instruments..."));
    sub->setObjectName(QStringLiteral("ShowHideInstruments"));
    for (int32_t i = 0; i < GetDeviceCount(); ++i) {
        const InterfacePtr<IDeviceLink> link = GetDevice(i);
        const InterfacePtr<IKorvoDevice> device = link ? link->GetKorvoDevice() : nullptr;
        QByteArray showViewer("ShowViewer");
        // Devices that do not support the viewer get no entry. Each entry keeps the device's index
        // in the rack, not its place in the menu, so skipped devices do not shift the others.
        if (!device || !device->Supports(showViewer.data())) continue;
        QString caption = link->GetShortDescription() + QStringLiteral(": ");
        if (const InterfacePtr<IKorvoCore> core = link->GetKorvoCore())
            caption +=
                core->GetComponentDesignator() + QStringLiteral(" (") + core->GetLibraryReference() + u')';
        else
            caption += device->GetDeviceName();
        QAction* item = sub->addAction(caption, this, [this, i] { ShowHideItemClick(i); });
        item->setCheckable(true);
        item->setChecked(FindPanel(device->GetViewer().Get()) != nullptr);
    }
    sub->menuAction()->setEnabled(!sub->isEmpty());
    return menu;
}

void TDeviceHolderForm::PopupAt(const QPoint& AGlobalPos) {
    QMenu* menu = BuildPopupMenu();
    // popup returns at once while the menu stays open, so the menu has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(AGlobalPos);
}

void TDeviceHolderForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int y = 0; y < height(); y += FRackImage.height())
        for (int x = 0; x < width(); x += FRackImage.width())
            painter.drawPixmap(x, y, FRackImage);
}

void TDeviceHolderForm::showEvent(QShowEvent* AEvent) {
    TServerPanelForm::showEvent(AEvent);
    // Qt already counts the form as visible here, so the deferred refresh runs instead of being
    // put off again.
    if (RefreshPending) RefreshPanels();
}

void TDeviceHolderForm::closeEvent(QCloseEvent* AEvent) {
    // The rack lives as long as the module: closing only puts it away.
    AEvent->ignore();
    hide();
}

void TDeviceHolderForm::mousePressEvent(QMouseEvent* AEvent) {
    if (AEvent->button() == Qt::RightButton) PopupAt(AEvent->globalPosition().toPoint());
}

// ---- dragging ----

void TDeviceHolderForm::BeginDrag(TInstrumentRackPanel* APanel, const QPoint& AGlobalPos) {
    // Cancels a drag that is still open, so there is one dragger, one filter and one grab at a
    // time.
    EndDrag(true);
    FDragger = std::make_unique<TInstrumentPanelDragger>(this, APanel, AGlobalPos);
    // A filter on the application sees keys whichever widget has the focus, so Escape can cancel
    // the drag; the grab keeps mouse events coming when the pointer leaves the rack.
    qApp->installEventFilter(this);
    grabMouse();
}

TInstrumentRackPanel* TDeviceHolderForm::PanelAt(const QPoint& AGlobalPos) const {
    for (TInstrumentRackPanel* panel : Panels)
        if (panel->isVisible() && QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size()).contains(AGlobalPos))
            return panel;
    return nullptr;
}

void TDeviceHolderForm::ShowFocusRect(const QRect& ARect) {
    if (ARect.isEmpty()) {
        FFocusFrame->hide();
        return;
    }
    // Only the four bars are drawn: the rest of the frame lets the target show through.
    const QRect inner = ARect.adjusted(cFocusBar, cFocusBar, -cFocusBar, -cFocusBar);
    FFocusFrame->setGeometry(ARect);
    // A mask is in the frame's own coordinates, so the inner rectangle is moved there. For a
    // target at (0, 100) sized 724 by 152 the hole starts at (6, 6) and measures 712 by 140.
    FFocusFrame->setMask(QRegion(QRect(QPoint(0, 0), ARect.size())) -
                         QRegion(inner.translated(-ARect.topLeft())));
    FFocusFrame->show();
    FFocusFrame->raise();
}

void TDeviceHolderForm::EndDrag(bool ACancelled) {
    if (!FDragger) return;
    // The dragger moves to a local first, so events or calls that arrive during the clean-up see
    // no drag in progress, while its panel and target remain readable for the final move.
    const std::unique_ptr<TInstrumentPanelDragger> dragger = std::move(FDragger);
    qApp->removeEventFilter(this);
    releaseMouse();
    unsetCursor();
    ShowFocusRect(QRect());
    // A press released before the threshold, or away from another panel, leaves the order as it
    // was.
    if (!ACancelled && dragger->Started() && dragger->Target())
        MovePanel(dragger->Panel(), dragger->Target());
}

bool TDeviceHolderForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (FDragger) {
        switch (AEvent->type()) {
        case QEvent::MouseMove:
            FDragger->MouseMove(static_cast<QMouseEvent*>(AEvent)->globalPosition().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
                // The release point is handled as a last move, so the target is the panel under
                // the pointer at that moment.
                FDragger->MouseMove(static_cast<QMouseEvent*>(AEvent)->globalPosition().toPoint());
                EndDrag(false);
            }
            // Releases of other buttons are swallowed without ending the drag, and so are keys
            // other than Escape.
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape) EndDrag(true);
            return true;
        case QEvent::KeyRelease:
            return true;
        default:
            break;
        }
    }
    return TServerPanelForm::eventFilter(AWatched, AEvent);
}

} // namespace gatecraft
