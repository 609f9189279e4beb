#include "rtl/controls/hosting/DeviceRack.h"

#include <cstdlib>

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/idl/WorkspaceInterfaces.h"

bool SameRackObject(IInterface* A, IInterface* B) {
    if (A == B) return true;
    if (!A || !B) return false;
    InterfacePtr<IInterface> a, b;
    Supports(A, a);
    Supports(B, b);
    return a && a.Get() == b.Get();
}

QPixmap RackRailTile(int AWidth) {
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
    for (int x : {8, AWidth - 16})
        painter.drawEllipse(x, 6, 8, 8);
    return tile;
}

bool PastRackDragThreshold(const QPoint& AStart, const QPoint& APos) {
    const QPoint delta = APos - AStart;
    return std::abs(delta.x()) >= cRackDragThreshold || std::abs(delta.y()) >= cRackDragThreshold;
}

// ---------------------------------------------------------------------------------------
// TDeviceRackPanel

TDeviceRackPanel::TDeviceRackPanel(QWidget* ARack, const InterfacePtr<IInstrumentView>& AView, int32_t AWidth,
                                   QFrame::Shape AShape)
    : QFrame(ARack)
    , FView(AView) {
    setObjectName(QStringLiteral("InstrumentPanel"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setFrameShape(AShape);
    resize(AWidth, 300);
    Holder = new TExternalFormComponent(this);
    Holder->setObjectName(QStringLiteral("Holder"));
    Holder->installEventFilter(this);
    Holder->SetExternalForm(AView);
}

bool TDeviceRackPanel::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AWatched == Holder && AEvent->type() == QEvent::MouseButtonPress) {
        mousePressEvent(static_cast<QMouseEvent*>(AEvent));
        return true;
    }
    return QFrame::eventFilter(AWatched, AEvent);
}

namespace {

bool PlaceOf(const InterfacePtr<IDeviceLink>& ALink, const InterfacePtr<IKorvoDevice>& ADevice,
             int32_t& APort, int32_t& AJtag) {
    APort = AJtag = -1;
    const InterfacePtr<IJTagDevice> jtagDevice = ALink && ADevice ? ALink->GetJTAGDevice() : nullptr;
    if (!jtagDevice) return false;
    const InterfacePtr<IDeviceInformation> information = jtagDevice->GetDeviceInformation();
    if (!information ||
        information->GetDeviceName().compare(ALink->GetDeviceName(), Qt::CaseInsensitive) != 0)
        return false;
    const InterfacePtr<IJTagChannel> channel = ADevice->JTagChannel();
    APort = channel ? GetJTagPortIndex(channel->GetOwnerJtagPort().Get()) : -1;
    AJtag = ALink->GetJTAGIndex();
    return true;
}

} // namespace

int64_t RackPlaceKey(const InterfacePtr<IDeviceLink>& ALink, const InterfacePtr<IKorvoDevice>& ADevice) {
    int32_t port = -1, jtag = -1;
    if (!PlaceOf(ALink, ADevice, port, jtag) || port < 0 || jtag < 0) return -1;
    return static_cast<int64_t>(port) * 65536 + jtag;
}

void TDeviceRackPanel::TakeSortKeys(const InterfacePtr<IDeviceLink>& ALink,
                                    const InterfacePtr<IKorvoDevice>& ADevice) {
    PlaceOf(ALink, ADevice, PortSortKey, JtagSortKey);
}

void TDeviceRackPanel::TakeProject(const InterfacePtr<IDeviceLink>& ALink) {
    if (const InterfacePtr<IProject> project = ALink->GetProject())
        FView->SetProjectDetails(project->DM_ProjectFullPath(), ALink->GetConfiguration());
}

void TDeviceRackPanel::UpdateView(const InterfacePtr<IDeviceLink>& ALink) {
    FView->UpdateDisplay();
    if (const InterfacePtr<IProject> project = ALink->GetFPGAProject())
        FView->SetProjectDetails(project->DM_ProjectFullPath(), ALink->GetConfiguration());
    else
        FView->SetProjectDetails(QString(), QString());
}

bool TDeviceRackPanel::Place(int32_t ATop, int32_t AWidth) {
    if (isHidden() || !FView) return false;
    move(0, ATop);
    int32_t left = 0, viewTop = 0, viewWidth = 0, viewHeight = 0;
    FView->GetInstrumentBounds(left, viewTop, viewWidth, viewHeight);
    Holder->setGeometry(0, 2, AWidth, viewHeight);
    FView->SetInstrumentBounds(0, 0, viewWidth, viewHeight);
    resize(AWidth, Holder->y() + Holder->height());
    Holder->show();
    return true;
}
