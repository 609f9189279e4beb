/*
 * Stacks instrument panels in a rack window and keeps them in step with the devices it is given.
 * Panels come in through ShowPanel and go out through RemovePanel, either on request or when
 * RefreshPanels no longer confirms their device; after a removal AfterRemoval lays out the rest
 * and refits or hides the host panel. The racks share one list, so ResizeRacks can give them a
 * common size. Notifications and idle ticks pass through the rack to the instrument views. A drag
 * starts with a left press on a panel, is followed through an application-wide event filter, and
 * ends in EndDrag, which may reorder the panels.
 */
#include "gatecraft/forms/Form_DeviceHolder.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "gatecraft/model/DeviceLink.h"
#include "gatecraft/model/KorvoPort.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace gatecraft {

namespace {

// Thickness in pixels of the drag frame's bars.
constexpr int cFocusBar = 6;

// Null when there is no client, so callers test the result before use.
InterfacePtr<IGUIManager> GUIManager() {
    const InterfacePtr<IClient> client = Client();
    return client ? client->GetGUIManager() : nullptr;
}

// Racks that exist now, as plain pointers that own nothing: the constructor adds a rack and the
// destructor takes it out. As a local static, the list is built on first use.
std::vector<TDeviceHolderForm*>& RackList() {
    static std::vector<TDeviceHolderForm*> racks;
    return racks;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TInstrumentRackPanel

TInstrumentRackPanel::TInstrumentRackPanel(TDeviceHolderForm* ARack,
                                           const InterfacePtr<IInstrumentView>& AView)
    : TDeviceRackPanel(ARack, AView, ARack->MaxContentWidth, QFrame::Box)
    , FRack(ARack) {}

// Positions are handed on in global coordinates, because the rest of the drag compares them with
// the rack's rectangle on screen.
void TInstrumentRackPanel::mousePressEvent(QMouseEvent* AEvent) {
    const QPoint pos = AEvent->globalPosition().toPoint();
    if (AEvent->button() == Qt::RightButton)
        FRack->PopupAt(pos);
    else if (AEvent->button() == Qt::LeftButton)
        FRack->BeginDrag(this, pos);
}

// ---------------------------------------------------------------------------------------
// TDragFocusFrame

TDragFocusFrame::TDragFocusFrame(QWidget* AParent)
    : QWidget(AParent) {
    setObjectName(QStringLiteral("DragFocusFrame"));
    // The frame lies over the panel it marks, so it must let mouse events through.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void TDragFocusFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // Dense4Pattern covers about half of the pixels with white; the black fill below shows in the
    // gaps and completes the checker.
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

// Takes global positions. Once the threshold has been passed the drag stays started, even if the
// cursor comes back to where it began.
void TInstrumentPanelDragger::MouseMove(const QPoint& AGlobalPos) {
    FCurrent = AGlobalPos;
    if (!FStarted) {
        if (!PastRackDragThreshold(FStart, AGlobalPos)) return;
        FStarted = true;
    }
    // The target is worked out afresh at each move, so leaving a panel clears it and a drop there
    // moves nothing.
    FTarget = nullptr;
    QRect focus;
    const QRect rackRect(FRack->mapToGlobal(QPoint(0, 0)), FRack->size());
    if (rackRect.contains(AGlobalPos)) {
        TInstrumentRackPanel* target = FRack->PanelAt(AGlobalPos);
        // The dragged panel is no target for itself; over it the cursor shows as forbidden.
        if (target && target != FPanel) {
            FTarget = target;
            focus = target->geometry();
        }
    }
    FRack->setCursor(FTarget ? Qt::ArrowCursor : Qt::ForbiddenCursor);
    // The frame is touched only when the rectangle changes, not at each mouse move. With no target
    // the rectangle is empty, which makes ShowFocusRect hide the frame.
    if (focus != FFocusRect) {
        FFocusRect = focus;
        FRack->ShowFocusRect(FFocusRect);
    }
}

// ---------------------------------------------------------------------------------------
// TDeviceHolderForm

TDeviceHolderForm::TDeviceHolderForm(const QString& ACaption, QWidget* AOwner)
    : TServerPanelForm(AOwner)
    , FRackImage(RackRailTile(724)) {
    setWindowTitle(ACaption);
    // paintEvent covers the whole area with tiles, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FFocusFrame = new TDragFocusFrame(this);
    resize(724, 119);
    RackList().push_back(this);
}

TDeviceHolderForm::~TDeviceHolderForm() {
    // Must come first: it removes the event filter, releases the mouse and hides the focus frame
    // while the rack and its panels still exist.
    EndDrag(true);
    auto& racks = RackList();
    // ResizeRacks walks this list and would otherwise reach a destroyed rack.
    racks.erase(std::remove(racks.begin(), racks.end(), this), racks.end());
    for (TInstrumentRackPanel* panel : Panels)
        delete panel;
    Panels.clear();
}

// Only a JTAG port counts as a real cable. A link without the internal interface, or without a
// port, gives false.
bool TDeviceHolderForm::HasRealCable(const InterfacePtr<IDeviceLink>& ALink) {
    InterfacePtr<IDeviceLink_Internal> link;
    if (!Supports(ALink, link)) return false;
    IKorvoPort_Internal* port = link->GetKorvoPort();
    return port && port->GetPortKind() == eKorvoPortKind_JTag;
}

void TDeviceHolderForm::SetRackPanelVisible(bool AVisible) {
    // The host takes the flag as an integer, -1 for shown and 0 for hidden. Without a GUI manager
    // nothing happens.
    if (const InterfacePtr<IGUIManager> manager = GUIManager())
        manager->SetPanelVisibleInCurrentForm(GetRackPanelName(), AVisible ? -1 : 0);
}

TInstrumentRackPanel* TDeviceHolderForm::FindPanel(IInstrumentView* AView) const {
    return FindRackPanel(Panels, AView);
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
    // The lookup has to come before isVisible(): a panel removed during the loop has been deleted,
    // so its pointer may be compared but not followed.
    for (TInstrumentRackPanel* panel : panels)
        if (std::find(Panels.begin(), Panels.end(), panel) != Panels.end() && panel->isVisible())
            panel->View()->ReceiveNotification(idle);
}

// Brings the panels up to date first, then forwards the notification. Notifications that are not
// of the Korvo kind skip the first part but are still forwarded.
void TDeviceHolderForm::HandleNotification(const InterfacePtr<INotification>& ANotification) {
    InterfacePtr<IKorvoNotification> korvo;
    if (Supports(ANotification, korvo)) {
        const int32_t code = korvo->GetCode();
        // The begin and end marks of an update do not refresh the panels.
        if (code != cKorvoBeginUpdate && code != cKorvoEndUpdate) RefreshPanels();
        if (code == cKorvoInstrumentsChanged) {
            LayoutPanels();
            ResizeRacks();
        }
    }
    // Walks the devices, not the panels, so a viewer gets the notification even when this rack has
    // no panel for it.
    for (int32_t i = 0; i < GetDeviceCount(); ++i)
        if (const InterfacePtr<IDeviceLink> link = GetDevice(i))
            if (const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice())
                if (const InterfacePtr<IInstrumentView> view = device->GetViewer())
                    view->ReceiveNotification(ANotification);
}

// Works by mark and sweep: clears the marks, confirms the panels whose device is still present on
// a real cable, then removes the rest. It does not create panels. While the rack is hidden and no
// refresh is forced, it just records that one is due, and showEvent makes up for it.
void TDeviceHolderForm::RefreshPanels() {
    if (!isVisible() && !ForcedRefresh) {
        RefreshPending = true;
        return;
    }
    RefreshPending = false;
    for (TInstrumentRackPanel* panel : Panels)
        panel->Confirmed = false;
    // Without a connection no panel gets confirmed, so the sweep below empties the rack.
    if (WorkbenchConnected()) {
        for (int32_t i = 0; i < GetDeviceCount(); ++i) {
            const InterfacePtr<IDeviceLink> link = GetDevice(i);
            const InterfacePtr<IKorvoDevice> device = link ? link->GetKorvoDevice() : nullptr;
            if (!device || !HasRealCable(link)) continue;
            TInstrumentRackPanel* panel = FindPanel(device->GetViewer().Get());
            if (!panel) continue;
            panel->TakeSortKeys(link, device);
            panel->Confirmed = true;
            panel->UpdateView(link);
        }
    }
    bool removed = false;
    // RemovePanel erases from Panels, so the sweep runs over a copy.
    const std::vector<TInstrumentRackPanel*> panels = Panels;
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        if ((*it)->Confirmed) continue;
        RemovePanel(*it);
        removed = true;
    }
    // Layout and host size are brought up to date once, however many panels went.
    if (removed) AfterRemoval();
}

bool TDeviceHolderForm::WorkbenchConnected() {
    const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench();
    return workbench && workbench->GetIsConnected();
}

// Frees the panel, so the caller must not use the pointer afterwards. Layout and host size are
// left to AfterRemoval, which lets several removals share one update.
void TDeviceHolderForm::RemovePanel(TInstrumentRackPanel* APanel) {
    // The dragger holds a plain pointer to the panel being dragged, so that drag has to end before
    // the panel is deleted.
    if (FDragger && FDragger->Panel() == APanel) EndDrag(true);
    // The view is told while its panel still exists.
    APanel->View()->Hidden();
    APanel->hide();
    Panels.erase(std::remove(Panels.begin(), Panels.end(), APanel), Panels.end());
    delete APanel;
}

void TDeviceHolderForm::AfterRemoval() {
    LayoutPanels();
    // An empty rack has nothing to fit, so its host panel is hidden instead.
    if (!Panels.empty())
        ResizeRacks();
    else
        SetRackPanelVisible(false);
}

void TDeviceHolderForm::LayoutPanels() {
    // Panels follow the window's width up to the maximum: a 500-pixel window gives 500, a
    // 900-pixel one gives 724.
    const int32_t top = StackRackPanels(Panels, std::min(width(), MaxContentWidth));
    // Leaves 2 pixels below the stack and never goes under 8: a top of 119 gives 121, a top of 0
    // gives 8.
    ContentHeight = std::max(top + 2, 8);
}

// If the device already has a panel, no second one is made, but the rack is still shown and
// refitted. A null link or one without a device is ignored.
void TDeviceHolderForm::ShowPanel(const InterfacePtr<IDeviceLink>& ALink) {
    const InterfacePtr<IKorvoDevice> device = ALink ? ALink->GetKorvoDevice() : nullptr;
    if (!device) return;
    // CreateViewer is called only when no panel was found, and the viewer is fetched again
    // afterwards because that call may have made it.
    if (!FindPanel(device->GetViewer().Get()) && device->CreateViewer()) {
        if (const InterfacePtr<IInstrumentView> view = device->GetViewer()) {
            AddRackPanel(Panels, new TInstrumentRackPanel(this, view), ALink, ForcedRefresh,
                         [this] { RefreshPanels(); });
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

// Gives the racks one common size, the largest width and height among them. With content heights
// of 121 and 300, both become 724 by 300. An empty rack counts as 0 but takes the common size as
// long as another has panels.
void TDeviceHolderForm::ResizeRacks() {
    int32_t width = -10, height = -10;
    for (TDeviceHolderForm* rack : RackList()) {
        width = std::max(width, rack->Panels.empty() ? 0 : rack->MaxContentWidth);
        height = std::max(height, rack->Panels.empty() ? 0 : rack->ContentHeight);
    }
    const InterfacePtr<IGUIManager> manager = GUIManager();
    for (TDeviceHolderForm* rack : RackList()) {
        // Reached with 0 when no rack has a panel; then they are all hidden.
        if (width < 1 || height < 1)
            rack->SetRackPanelVisible(false);
        else if (manager)
            manager->ResizePanel(rack->GetRackPanelName(), width, height);
    }
}

void TDeviceHolderForm::OrderByJTAGID() {
    OrderRackPanels(Panels);
    LayoutPanels();
}

void TDeviceHolderForm::MovePanel(TInstrumentRackPanel* APanel, TInstrumentRackPanel* ATarget) {
    // Lays out again only if MoveRackPanel returns true.
    if (APanel != ATarget && MoveRackPanel(Panels, APanel, ATarget)) LayoutPanels();
}

void TDeviceHolderForm::ShowHideItemClick(int32_t AIndex) {
    if (AIndex < 0 || AIndex >= GetDeviceCount()) return; // the devices changed under the menu
    const InterfacePtr<IDeviceLink> link = GetDevice(AIndex);
    // Decided by the state at the moment of the click, not by the check mark drawn when the menu
    // was built.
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
    // Greyed out when there is no GUI manager or the host cannot resize this panel.
    fit->setEnabled(manager && manager->CanResizePanel(GetRackPanelName()));
    menu->addSeparator();
    QMenu* sub = menu->addMenu(QStringLiteral("Show/Hide Instruments..."));
    sub->setObjectName(QStringLiteral("ShowHideInstruments"));
    for (int32_t i = 0; i < GetDeviceCount(); ++i) {
        const InterfacePtr<IDeviceLink> link = GetDevice(i);
        const InterfacePtr<IKorvoDevice> device = link ? link->GetKorvoDevice() : nullptr;
        // data() on a byte array gives a writable char pointer, which a string literal does not.
        QByteArray showViewer("ShowViewer");
        if (!device || !device->Supports(showViewer.data())) continue;
        // With a core the caption reads like "Link: U1 (REF)", from its designator and library
        // reference; without one it is "Link: " and the device name.
        QString caption = link->GetShortDescription() + QStringLiteral(": ");
        if (const InterfacePtr<IKorvoCore> core = link->GetKorvoCore())
            caption +=
                core->GetComponentDesignator() + QStringLiteral(" (") + core->GetLibraryReference() + u')';
        else
            caption += device->GetDeviceName();
        // Captures the device index, not the item's place in the menu. If device 1 of three is
        // skipped above, the second item still passes 2.
        QAction* item = sub->addAction(caption, this, [this, i] { ShowHideItemClick(i); });
        item->setCheckable(true);
        item->setChecked(FindPanel(device->GetViewer().Get()) != nullptr);
    }
    sub->menuAction()->setEnabled(!sub->isEmpty());
    return menu;
}

void TDeviceHolderForm::PopupAt(const QPoint& AGlobalPos) {
    QMenu* menu = BuildPopupMenu();
    // popup() returns at once, so the menu cannot be deleted here and frees itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(AGlobalPos);
}

void TDeviceHolderForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Tiles from the top left corner; those crossing the right or bottom edge are clipped.
    for (int y = 0; y < height(); y += FRackImage.height())
        for (int x = 0; x < width(); x += FRackImage.width())
            painter.drawPixmap(x, y, FRackImage);
}

void TDeviceHolderForm::showEvent(QShowEvent* AEvent) {
    TServerPanelForm::showEvent(AEvent);
    // The widget already counts as visible here, so RefreshPanels does its work instead of putting
    // it off again. RefreshPending starts out true, so the first showing refreshes too.
    if (RefreshPending) RefreshPanels();
}

// Only the layout is redone. Calling ResizeRacks here would answer a resize with a request for
// another.
void TDeviceHolderForm::resizeEvent(QResizeEvent* AEvent) {
    TServerPanelForm::resizeEvent(AEvent);
    // The panels span the rack's width, whichever window holds it.
    LayoutPanels();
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
    // Cancels a drag that is still open, so the filter and the mouse grab are not set up twice.
    EndDrag(true);
    FDragger = std::make_unique<TInstrumentPanelDragger>(this, APanel, AGlobalPos);
    // The filter sees events for the whole application, and the grab keeps mouse moves coming when
    // the cursor leaves the rack. Both stay in place until EndDrag.
    qApp->installEventFilter(this);
    grabMouse();
}

TInstrumentRackPanel* TDeviceHolderForm::PanelAt(const QPoint& AGlobalPos) const {
    return RackPanelAt(Panels, AGlobalPos);
}

// Takes a rectangle in the rack's coordinates; an empty one hides the frame.
void TDeviceHolderForm::ShowFocusRect(const QRect& ARect) {
    if (ARect.isEmpty()) {
        FFocusFrame->hide();
        return;
    }
    // Only the four bars are drawn: the rest of the frame lets the target show through.
    const QRect inner = ARect.adjusted(cFocusBar, cFocusBar, -cFocusBar, -cFocusBar);
    FFocusFrame->setGeometry(ARect);
    // A mask is in the frame's own coordinates, so the hole is shifted back by the target's
    // corner. For a target at (0, 120) of 724 by 100, the hole is 712 by 88 at (6, 6).
    FFocusFrame->setMask(QRegion(QRect(QPoint(0, 0), ARect.size())) -
                         QRegion(inner.translated(-ARect.topLeft())));
    FFocusFrame->show();
    // Panels created after the frame would otherwise be stacked above it.
    FFocusFrame->raise();
}

void TDeviceHolderForm::EndDrag(bool ACancelled) {
    if (!FDragger) return;
    // Taking the dragger out first makes the rack count as not dragging during the cleanup, so a
    // nested call returns at once. The local pointer keeps it alive for the drop below.
    const std::unique_ptr<TInstrumentPanelDragger> dragger = std::move(FDragger);
    qApp->removeEventFilter(this);
    releaseMouse();
    unsetCursor();
    ShowFocusRect(QRect());
    // A press and release without passing the threshold has not started a drag, so a plain click
    // moves nothing.
    if (!ACancelled && dragger->Started() && dragger->Target())
        MovePanel(dragger->Panel(), dragger->Target());
}

// During a drag, mouse moves, button releases and keys are swallowed for the whole application, so
// no other control reacts to them. Other events, such as painting, pass on.
bool TDeviceHolderForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (FDragger) {
        switch (AEvent->type()) {
        case QEvent::MouseMove:
            FDragger->MouseMove(static_cast<QMouseEvent*>(AEvent)->globalPosition().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
                // Takes the release point as a last move, so the drop goes by where the button
                // came up and not by an earlier position.
                FDragger->MouseMove(static_cast<QMouseEvent*>(AEvent)->globalPosition().toPoint());
                EndDrag(false);
            }
            // Releasing another button is swallowed too, but the drag goes on.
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
