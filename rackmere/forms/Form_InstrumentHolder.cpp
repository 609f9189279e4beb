#include "rackmere/forms/Form_InstrumentHolder.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "platform/WindowManager.h"
#include "rackmere/client/HostLog.h"
#include "rackmere/forms/Main_Form.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace rackmere {

namespace {

const QString cNoDevicesVisible = QStringLiteral("No devices visible.");

// Whether an empty rack may put its window away by itself: only to a tray, whose icon
// brings it back. A desktop without one may not show an iconified window anywhere (no
// taskbar), and the user would be left without the program's window.
bool MayPutAway(QWidget* AWindow) {
    const auto* main = dynamic_cast<TMainForm*>(AWindow);
    return AWindow && (!main || main->HasTray());
}

// Puts the main window away to the tray; without a tray it stays.
void PutWindowAway(QWidget* AWindow) {
    if (!MayPutAway(AWindow)) return;
    if (auto* main = dynamic_cast<TMainForm*>(AWindow))
        main->PutAway();
    else
        AWindow->hide();
}

} // namespace

// ---------------------------------------------------------------------------------------
// TInstrumentPanel

TInstrumentPanel::TInstrumentPanel(TInstrumentHolderForm* ARack, const InterfacePtr<IInstrumentView>& AView)
    : TDeviceRackPanel(ARack, AView, ARack->RackWidth, QFrame::NoFrame)
    , FRack(ARack) {}

void TInstrumentPanel::mousePressEvent(QMouseEvent* AEvent) {
    if (AEvent->button() == Qt::RightButton)
        FRack->PopupAt(AEvent->globalPosition().toPoint());
    else if (AEvent->button() == Qt::LeftButton)
        FRack->BeginTileDrag(this, AEvent->globalPosition().toPoint());
}

// ---------------------------------------------------------------------------------------
// TDropFrame

TDropFrame::TDropFrame(QWidget* AParent)
    : QWidget(AParent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void TDropFrame::paintEvent(QPaintEvent*) {
    // Four bands 6 pixels wide in a halftone pattern; the top and bottom bands are inset.
    QPainter painter(this);
    const QBrush brush(Qt::white, Qt::Dense4Pattern);
    const QRect r = rect();
    const int band = 6;
    painter.fillRect(QRect(r.left(), r.top(), band, r.height()), brush);
    painter.fillRect(QRect(r.right() + 1 - band, r.top(), band, r.height()), brush);
    painter.fillRect(QRect(r.left() + band, r.top(), r.width() - 2 * band, band), brush);
    painter.fillRect(QRect(r.left() + band, r.bottom() + 1 - band, r.width() - 2 * band, band), brush);
}

// ---------------------------------------------------------------------------------------
// TInstrumentHolderForm

TInstrumentHolderForm::TInstrumentHolderForm(TDeviceViewManager* AManager, QWidget* AParent)
    : QWidget(AParent)
    , FManager(AManager)
    , FStrip(RackRailTile(724)) {
    setObjectName(QStringLiteral("InstrumentHolderForm"));
    setWindowTitle(QStringLiteral("Instrument Rack - Soft Devices"));
    setProperty("PanelName", QStringLiteral("KorvoInstrumentPanel"));
    RackImage = new QLabel(this);
    RackImage->setObjectName(QStringLiteral("RackImage"));
    RackImage->setPixmap(FStrip);
    RackImage->setGeometry(0, 0, 724, 20);
    RackImage->hide();
    Label_NoDevicesVisible = new QLabel(QStringLiteral("No Devices Visible"), this);
    Label_NoDevicesVisible->setObjectName(QStringLiteral("Label_NoDevicesVisible"));
    Label_NoDevicesVisible->setAlignment(Qt::AlignCenter);
    // Drawn over the rack's strip, which the rack paints beneath it: a translucent window
    // attribute here would keep whatever the instruments last left on the screen.
    Label_NoDevicesVisible->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    QFont font = Label_NoDevicesVisible->font();
    font.setBold(true);
    font.setPixelSize(13);
    Label_NoDevicesVisible->setFont(font);
    CloseEmptyTimer = new QTimer(this);
    CloseEmptyTimer->setObjectName(QStringLiteral("CloseEmptyTimer"));
    CloseEmptyTimer->setInterval(1000);
    connect(CloseEmptyTimer, &QTimer::timeout, this, [this] { CloseEmptyTimerTimer(); });
    FDropFrame = new TDropFrame(this);
    resize(RackWidth, ContentHeight);
}

TInstrumentHolderForm::~TInstrumentHolderForm() {
    for (TInstrumentPanel* tile : Tiles)
        delete tile;
    Tiles.clear();
}

QWidget* TInstrumentHolderForm::MainWindow() const {
    return FManager ? FManager->OwnerWindow() : nullptr;
}

InterfacePtr<IDeviceLink> TInstrumentHolderForm::GetSoftDeviceLink(int32_t AIndex) const {
    const TDeviceLinks links = SoftDeviceLinks();
    if (AIndex < 0 || AIndex >= static_cast<int32_t>(links.size()))
        throw EListError(QStringLiteral("Soft device index out of bounds (%1)").arg(AIndex));
    return links[static_cast<size_t>(AIndex)];
}

TInstrumentPanel* TInstrumentHolderForm::FindTile(IInstrumentView* AView) const {
    return FindRackPanel(Tiles, AView);
}

bool TInstrumentHolderForm::IsInRack(const InterfacePtr<IDeviceLink>& ALink) const {
    const InterfacePtr<IKorvoDevice> device = ALink->GetKorvoDevice();
    return device && device->JTagIndex() != -1 && FindTile(device->GetViewer().Get()) != nullptr;
}

void TInstrumentHolderForm::AddInstrument(const InterfacePtr<IDeviceLink>& ALink) {
    if (const InterfacePtr<IKorvoDevice> device = ALink->GetKorvoDevice()) {
        if (!IsInRack(ALink) &&
            device->GetDeviceName().compare(QStringLiteral("GenericDevice"), Qt::CaseInsensitive) != 0 &&
            device->CreateViewer()) {
            if (const InterfacePtr<IInstrumentView> view = device->GetViewer()) {
                AddRackPanel(Tiles, new TInstrumentPanel(this, view), ALink, Adding,
                             [this] { RefreshInstruments(); });
                HostLog_Write(QStringLiteral("Rack shows the instrument of ") + device->GetDeviceName());
                ApplyRememberedOrder();
                RememberOrder();
                RememberShown(ALink, true);
                LayoutInstruments();
            }
        }
    }
    // The rack's window comes up for its instruments. One that shows already keeps its place
    // among the program's windows: raised for every tile as the rack fills, it would cover a
    // window the program has just put in front, such as the Projects panel of the workspace
    // named on the command line.
    if (auto* main = dynamic_cast<TMainForm*>(MainWindow())) {
        if (!main->isVisible() || main->isMinimized()) main->ActionOpenExecute();
    } else if (QWidget* window = MainWindow())
        window->show();
    FitToContent();
}

void TInstrumentHolderForm::DeleteTile(TInstrumentPanel* ATile) {
    Tiles.erase(std::remove(Tiles.begin(), Tiles.end(), ATile), Tiles.end());
    if (FDragTile == ATile) EndTileDrag(true);
    delete ATile;
}

void TInstrumentHolderForm::RemoveInstrument(const InterfacePtr<IDeviceLink>& ALink) {
    const InterfacePtr<IKorvoDevice> device = ALink->GetKorvoDevice();
    if (!device) return;
    TInstrumentPanel* tile = FindTile(device->GetViewer().Get());
    if (!tile) return;
    RememberShown(ALink, false);
    // Shown again by the user, it goes to the rack's end.
    FPlaceOrder.erase(std::remove(FPlaceOrder.begin(), FPlaceOrder.end(), tile->SortKey()),
                      FPlaceOrder.end());
    tile->View()->Hidden();
    tile->hide();
    DeleteTile(tile);
    LayoutInstruments();
    if (!Tiles.empty()) {
        FitToContent();
    } else {
        PutWindowAway(MainWindow());
        Label_NoDevicesVisible->show();
    }
}

void TInstrumentHolderForm::RefreshInstruments() {
    QWidget* window = MainWindow();
    const bool minimised = window && window->isMinimized();
    if (!isVisible() && !Adding && !minimised) {
        RefreshPending = true;
        return;
    }
    RefreshPending = false;
    for (TInstrumentPanel* tile : Tiles)
        tile->Seen = false;
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    if (workbench && workbench->GetIsConnected()) {
        for (const InterfacePtr<IDeviceLink>& link : SoftDeviceLinks()) {
            const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice();
            if (!device || device->JTagIndex() == -1) continue;
            TInstrumentPanel* tile = FindTile(device->GetViewer().Get());
            if (!tile) continue;
            tile->TakeSortKeys(link, device);
            tile->Seen = true;
            tile->UpdateView(link);
        }
    }
    const std::vector<TInstrumentPanel*> tiles = Tiles;
    for (auto it = tiles.rbegin(); it != tiles.rend(); ++it) {
        if ((*it)->Seen) continue;
        (*it)->View()->Hidden();
        (*it)->hide();
        DeleteTile(*it);
    }
    LayoutInstruments();
    Label_NoDevicesVisible->setVisible(Tiles.empty());
    if (!Tiles.empty()) FitToContent();
}

void TInstrumentHolderForm::LayoutInstruments() {
    const int32_t top = StackRackPanels(Tiles, std::min(width(), RackWidth));
    ContentHeight = top < 9 ? 8 : top;
    AdjustMainWindow();
}

void TInstrumentHolderForm::FitToContent() {
    // The rack fills the main window; a rack without one takes its content's height.
    if (!FillMainWindow()) resize(RackWidth, ContentHeight);
    CloseEmptyTimer->stop();
}

int32_t TInstrumentHolderForm::ScrollBarWidth() const {
    QScrollArea* scroller = FManager ? FManager->RackScroller() : nullptr;
    QWidget* window = MainWindow();
    if (!scroller || !window || ContentHeight <= window->height()) return 0;
    return scroller->verticalScrollBar()->sizeHint().width();
}

bool TInstrumentHolderForm::FillMainWindow() {
    QWidget* window = MainWindow();
    if (!window) return false;
    QScrollArea* scroller = FManager ? FManager->RackScroller() : nullptr;
    if (!scroller) {
        if (geometry() != window->rect()) setGeometry(window->rect());
        return true;
    }
    if (scroller->geometry() != window->rect()) scroller->setGeometry(window->rect());
    // As wide as the window leaves beside the scroll bar, and at least as high as the window.
    const QRect bounds(0, 0, window->width() - ScrollBarWidth(), std::max(ContentHeight, window->height()));
    if (geometry().size() != bounds.size()) resize(bounds.size());
    return true;
}

bool TInstrumentHolderForm::KeepMainWindowOnScreen(QWidget& AWindow) {
    const QScreen* screen = AWindow.screen();
    if (!screen) return true;
    const QRect available = screen->availableGeometry();
    const QRect outer = AWindow.frameGeometry();
    if (outer.bottom() <= available.bottom()) return true;
    // Fitted before the manager had drawn its frame, the window with its frame may be taller
    // than the screen: it takes the height the screen leaves beside the frame it has now.
    const int32_t frame = outer.height() - AWindow.height();
    if (outer.height() > available.height() && available.height() > frame) {
        AWindow.resize(AWindow.width(), available.height() - frame);
        FKeepOnScreenHeight = AWindow.height();
    }
    AWindow.move(outer.left(),
                 std::max(available.top(), available.bottom() + 1 - AWindow.frameGeometry().height()));
    return false;
}

void TInstrumentHolderForm::AdjustMainWindow(bool AForce) {
    QWidget* window = MainWindow();
    if (!window) return;
    // Only the height follows the content, and only when the content changed: a window the
    // user sized stays so while the boards are polled. No higher than the screen shows it:
    // the rack scrolls for the rest.
    const bool changed = AForce || ContentHeight != FFittedHeight;
    FFittedHeight = ContentHeight;
    if (changed && !window->isMaximized() && !window->isFullScreen()) {
        int32_t height = ContentHeight >= 64 ? ContentHeight : window->height();
        if (const QScreen* screen = window->screen()) {
            const QRect available = screen->availableGeometry();
            const int32_t frame = window->frameGeometry().height() - window->height();
            height = std::min(height, available.height() - frame);
            window->resize(RackWidth, height);
            window->resize(RackWidth + ScrollBarWidth(), height);
            // A window manager answers later, and may place the window where it placed it for
            // its earlier size: under one, the window is checked again whenever it moves or
            // takes its size while it has this height.
            if (!FWatchedWindow) {
                FWatchedWindow = window;
                window->installEventFilter(this);
            }
            FKeepOnScreenHeight = window->height();
            FKeepOnScreen = !KeepMainWindowOnScreen(*window) || WindowManagerDrawsFrames();
        } else {
            window->resize(RackWidth, height);
        }
    }
    FillMainWindow();
    if (ContentHeight >= 64) return;
    const auto* main = dynamic_cast<TMainForm*>(window);
    const bool beingShown = main && main->ShowingMainWindow();
    if (FirstEmpty && window->isVisible() && !beingShown && MayPutAway(window)) {
        Label_NoDevicesVisible->setText(CountDownText());
        FormResize();
        CloseEmptyTimer->start();
        FirstEmpty = false;
    } else if ((!FirstEmpty || !MayPutAway(window)) && !CloseEmptyTimer->isActive()) {
        Label_NoDevicesVisible->setText(cNoDevicesVisible);
        FormResize();
    }
}

QString TInstrumentHolderForm::CountDownText() const {
    return QStringLiteral("No devices visible.\r\nThis window will close in %1 second%2...")
        .arg(5 - CountDown)
        .arg(CountDown == 4 ? QString() : QStringLiteral("s"));
}

void TInstrumentHolderForm::CloseEmptyTimerTimer() {
    ++CountDown;
    Label_NoDevicesVisible->setText(CountDownText());
    FormResize();
    if (CountDown < 5) return;
    CountDown = 0;
    CloseEmptyTimer->stop();
    PutWindowAway(MainWindow());
}

void TInstrumentHolderForm::HandleNotification(const InterfacePtr<INotification>& ANotification) {
    InterfacePtr<IKorvoNotification> korvo;
    if (Supports(ANotification, korvo)) {
        const int32_t code = korvo->GetCode();
        if (code != cKorvoBeginUpdate && code != cKorvoEndUpdate) {
            RefreshInstruments();
            if (code == cKorvoInstrumentsChanged) {
                LayoutInstruments();
                FitToContent();
            }
        }
    }
    for (const InterfacePtr<IDeviceLink>& link : SoftDeviceLinks())
        if (const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice())
            if (const InterfacePtr<IInstrumentView> view = device->GetViewer())
                view->ReceiveNotification(ANotification);
}

void TInstrumentHolderForm::OrderByJTAGID() {
    OrderRackPanels(Tiles);
    FPlaceOrder.clear();
    RememberOrder();
    LayoutInstruments();
}

void TInstrumentHolderForm::RememberOrder() {
    // The shown tiles in their order, each remembered place that is not shown now right
    // after the place it followed before.
    std::vector<int64_t> order;
    for (const TInstrumentPanel* tile : Tiles)
        if (tile->PortSortKey >= 0 && tile->JtagSortKey >= 0) order.push_back(tile->SortKey());
    for (size_t i = 0; i < FPlaceOrder.size(); ++i) {
        if (std::find(order.begin(), order.end(), FPlaceOrder[i]) != order.end()) continue;
        auto at = order.begin();
        if (i > 0) {
            const auto previous = std::find(order.begin(), order.end(), FPlaceOrder[i - 1]);
            if (previous != order.end()) at = previous + 1;
        }
        order.insert(at, FPlaceOrder[i]);
    }
    FPlaceOrder = std::move(order);
}

void TInstrumentHolderForm::ApplyRememberedOrder() {
    const auto rank = [this](const TInstrumentPanel* ATile) {
        const auto at = std::find(FPlaceOrder.begin(), FPlaceOrder.end(), ATile->SortKey());
        return ATile->PortSortKey < 0 || ATile->JtagSortKey < 0 || at == FPlaceOrder.end()
                   ? std::ptrdiff_t(FPlaceOrder.size())
                   : at - FPlaceOrder.begin();
    };
    std::stable_sort(Tiles.begin(), Tiles.end(),
                     [&](const TInstrumentPanel* a, const TInstrumentPanel* b) { return rank(a) < rank(b); });
}

void TInstrumentHolderForm::RememberShown(const InterfacePtr<IDeviceLink>& ALink, bool AShown) {
    const int64_t place = RackPlaceKey(ALink, ALink ? ALink->GetKorvoDevice() : nullptr);
    if (place >= 0) FShownChoice[place] = AShown;
}

std::optional<bool> TInstrumentHolderForm::RememberedShown(const InterfacePtr<IDeviceLink>& ALink) const {
    const auto found = FShownChoice.find(RackPlaceKey(ALink, ALink ? ALink->GetKorvoDevice() : nullptr));
    if (found == FShownChoice.end()) return std::nullopt;
    return found->second;
}

void TInstrumentHolderForm::ResizeWindowToFit() {
    FitToContent();
    AdjustMainWindow(true);
}

void TInstrumentHolderForm::InstrumentItemClick(int32_t ATag) {
    const InterfacePtr<IDeviceLink> link = GetSoftDeviceLink(ATag);
    if (!link->GetKorvoDevice()) return;
    if (IsInRack(link))
        RemoveInstrument(link);
    else
        AddInstrument(link);
}

void TInstrumentHolderForm::MoveTile(TInstrumentPanel* ATile, TInstrumentPanel* ATarget) {
    if (!MoveRackPanel(Tiles, ATile, ATarget)) return;
    RememberOrder();
    LayoutInstruments();
}

void TInstrumentHolderForm::FormResize() {
    Label_NoDevicesVisible->adjustSize();
    Label_NoDevicesVisible->move((width() - Label_NoDevicesVisible->width()) / 2,
                                 (height() - Label_NoDevicesVisible->height()) / 2);
}

QMenu* TInstrumentHolderForm::BuildPopupMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("RackPopupMenu"));
    menu->addAction(QStringLiteral("Order By JTAG ID"), this, [this] { OrderByJTAGID(); });
    menu->addAction(QStringLiteral("Resize Window To Fit"), this, [this] { ResizeWindowToFit(); });
    menu->addSeparator();
    QMenu* sub = menu->addMenu(QStringLiteral("Show/Hide Instruments..."));
    menu->setToolTipsVisible(true);
    sub->setObjectName(QStringLiteral("ShowHideInstruments"));
    const TDeviceLinks links = SoftDeviceLinks();
    for (int32_t i = 0; i < static_cast<int32_t>(links.size()); ++i) {
        const InterfacePtr<IDeviceLink>& link = links[static_cast<size_t>(i)];
        const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice();
        QByteArray showViewer("ShowViewer");
        if (!device || !device->Supports(showViewer.data()) || !FManager || !FManager->IsRackDevice(link))
            continue;
        QAction* item = sub->addAction(InstrumentCaption(link), this, [this, i] { InstrumentItemClick(i); });
        item->setCheckable(true);
        item->setChecked(FindTile(device->GetViewer().Get()) != nullptr);
        item->setProperty("Tag", i);
    }
    if (sub->isEmpty()) {
        sub->menuAction()->setEnabled(false);
        sub->menuAction()->setToolTip(NoInstrumentsReason());
    }
    // The devices view is reached from here, with a tray or without one.
    auto* main = dynamic_cast<TMainForm*>(MainWindow());
    if (main) {
        menu->addSeparator();
        if (TMainForm::HomeAvailable()) menu->addAction(main->ActionHome);
        menu->addAction(main->ActionDevices);
        main->UpdateRunScriptAction();
        if (main->ActionRunScript->isVisible()) menu->addAction(main->ActionRunScript);
        if (main->ActionDesignForm->isVisible()) menu->addAction(main->ActionDesignForm);
        // While a script runs or waits paused, its end is here as in the tray's menu.
        if (main->ActionStopScript->isVisible()) menu->addAction(main->ActionStopScript);
        main->UpdatePanelActions();
        for (QAction* panel : main->PanelActions())
            if (panel->isVisible()) menu->addAction(panel);
    }
    // Without a tray this menu is the only way to the program's commands.
    if (main && !main->HasTray() && FManager) {
        QAction* first = menu->actions().value(0);
        menu->insertAction(first, FManager->NewLiveItem(menu));
        menu->insertSeparator(first);
        menu->addSeparator();
        menu->addAction(main->ActionOptions);
        menu->addAction(main->ActionAbout);
        menu->addAction(main->ActionExit);
    }
    return menu;
}

void TInstrumentHolderForm::PopupAt(const QPoint& AGlobalPos) {
    QMenu* menu = BuildPopupMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(AGlobalPos);
}

void TInstrumentHolderForm::mousePressEvent(QMouseEvent* AEvent) {
    if (AEvent->button() == Qt::RightButton) PopupAt(AEvent->globalPosition().toPoint());
}

void TInstrumentHolderForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int y = 0; y < height(); y += FStrip.height())
        painter.drawPixmap(0, y, FStrip);
}

void TInstrumentHolderForm::resizeEvent(QResizeEvent* AEvent) {
    QWidget::resizeEvent(AEvent);
    // The strip spans the whole width, so a wider window shows no bare edge.
    if (const int stripWidth = std::max(width(), RackWidth); stripWidth != FStrip.width())
        FStrip = RackRailTile(stripWidth);
    FormResize();
}

void TInstrumentHolderForm::showEvent(QShowEvent* AEvent) {
    QWidget::showEvent(AEvent);
    if (RefreshPending) RefreshInstruments();
}

// ---- tile dragging ----

void TInstrumentHolderForm::BeginTileDrag(TInstrumentPanel* ATile, const QPoint& AGlobalPos) {
    FDragTile = ATile;
    FDragStart = AGlobalPos;
    FDragPos = AGlobalPos;
    FDragStarted = false;
    FDragValid = false;
    FDropRect = QRect();
    // The rack follows the mouse and the keyboard until the drag ends.
    qApp->installEventFilter(this);
    grabMouse();
}

void TInstrumentHolderForm::TrackTileDrag(const QPoint& AGlobalPos) {
    if (!FDragTile) return;
    if (!FDragStarted) {
        if (!PastRackDragThreshold(FDragStart, AGlobalPos)) return;
        FDragStarted = true;
    }
    FDragPos = AGlobalPos;
    FDragValid = false;
    QRect dropRect;
    const QRect rackRect(mapToGlobal(QPoint(0, 0)), size());
    if (rackRect.adjusted(1, 1, -1, -1).contains(AGlobalPos)) {
        TInstrumentPanel* target = RackPanelAt(Tiles, AGlobalPos);
        FDragValid = target && target != FDragTile;
        if (FDragValid) dropRect = target->geometry();
    }
    setCursor(FDragValid ? Qt::ArrowCursor : Qt::ForbiddenCursor);
    if (dropRect != FDropRect) {
        FDropRect = dropRect;
        FDropFrame->setGeometry(FDropRect);
        FDropFrame->setVisible(!FDropRect.isEmpty());
        FDropFrame->raise();
    }
}

void TInstrumentHolderForm::EndTileDrag(bool ACancelled) {
    if (!FDragTile) return;
    qApp->removeEventFilter(this);
    releaseMouse();
    unsetCursor();
    FDropFrame->hide();
    TInstrumentPanel* tile = FDragTile;
    FDragTile = nullptr;
    if (FDragValid && FDragStarted && !ACancelled)
        if (TInstrumentPanel* target = RackPanelAt(Tiles, FDragPos)) MoveTile(tile, target);
    FDropRect = QRect();
}

bool TInstrumentHolderForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
    // Where the window manager puts the main window after it was fitted to its content. Its
    // answers come late and in pieces (a size with the place in the frame, then the place on
    // the screen), so while the window has the fitted height, or what the manager left of it,
    // each of them is checked.
    if (AWatched == FWatchedWindow && FKeepOnScreen &&
        (AEvent->type() == QEvent::Move || AEvent->type() == QEvent::Resize) &&
        !FWatchedWindow->isMaximized() && !FWatchedWindow->isFullScreen() &&
        FWatchedWindow->height() <= FKeepOnScreenHeight)
        KeepMainWindowOnScreen(*FWatchedWindow);
    if (FDragTile) {
        switch (AEvent->type()) {
        case QEvent::MouseMove:
            TrackTileDrag(static_cast<QMouseEvent*>(AEvent)->globalPosition().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
                TrackTileDrag(static_cast<QMouseEvent*>(AEvent)->globalPosition().toPoint());
                EndTileDrag(false);
            }
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape) EndTileDrag(true);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

} // namespace rackmere
