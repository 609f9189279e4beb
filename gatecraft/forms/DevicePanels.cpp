/*
 * Shows one port as a panel with three rows of device panels (boards, hard devices, soft devices),
 * read from the port and kept in FRows. RebuildRows matches panels to device links by position and
 * reuses the widgets already there, then fills in texts and lays the rows out; layout,
 * placeholders and painting all take their positions from RowGeometry, so a change there moves
 * them together. Clicks, double-clicks and picture menus become selections and commands on the
 * workbench form and are dropped while a flow runs. A hard device can be dragged from a JTAG port
 * to the virtual port, with the device itself handed over through the form. ReleaseLinks empties
 * the panels without destroying them, so handlers test their link before using it.
 */
#include "gatecraft/forms/DevicePanels.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QIcon>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "gatecraft/forms/Form_KorvoWorkbench.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoTessaplex.h"
#include "rtl/device/Rt_KorvoWorkspace.h"

namespace gatecraft {

namespace {

// The colour of the port's own warnings: the live but unconnected message and the soft chain
// mismatch. Labels on device panels use the stronger Qt::red.
const QColor cRed(255, 64, 64);

QColor Scaled(const QColor& AColor, double AFactor) {
    auto c = [AFactor](int v) { return std::clamp(int(v * AFactor), 0, 255); };
    return QColor(c(AColor.red()), c(AColor.green()), c(AColor.blue()));
}

// Adds the same amount to each channel, a negative amount darkening. Clamping can change the hue
// near the ends: 250 + 15 stops at 255 while a channel of 200 still gains its full 15.
QColor Shifted(const QColor& AColor, int AAmount) {
    auto c = [AAmount](int v) { return std::clamp(v + AAmount, 0, 255); };
    return QColor(c(AColor.red()), c(AColor.green()), c(AColor.blue()));
}

// Read from the widget's palette at each call, so colours worked out while painting follow a
// palette change.
QColor ButtonFace(const QWidget* AWidget) {
    return AWidget->palette().color(QPalette::Button);
}

// The label starts hidden, and the caller or RefreshPlaceholders decides when it shows. Its colour
// is 60% of the parent's button face, worked out once here. The parent owns the label.
QLabel* MakePlaceholder(QWidget* AParent, const QString& AName, const QString& AText, int ASize) {
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(AName);
    QFont font(QStringLiteral("Arial"), ASize);
    font.setBold(true);
    font.setItalic(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Scaled(ButtonFace(AParent), 0.6));
    label->setPalette(palette);
    label->adjustSize();
    label->hide();
    return label;
}

// Sets the weight as well as the colour because panels are reused: a label that was bold red for
// one device must go back to plain text for the next.
void SetTextColour(QLabel* ALabel, const QColor& AColor, bool ABold) {
    QPalette palette = ALabel->palette();
    palette.setColor(QPalette::WindowText, AColor);
    ALabel->setPalette(palette);
    QFont font = ALabel->font();
    font.setBold(ABold);
    ALabel->setFont(font);
}

// The parent owns the label; the object name makes it findable with findChild.
QLabel* MakeLabel(QWidget* AParent, const QString& AName, const QString& AText = QString()) {
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(AName);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A device without a picture of its own is drawn as a chip carrying its name.
QPixmap DevicePicture(const QString& AName, const QSize& ASize, bool AKorvo) {
    QPixmap pixmap(ASize);
    // A new pixmap holds undefined pixels, so without this fill the margin around the chip would
    // show garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 8 pixel margin leaves room for pins 6 pixels long. A 90 x 90 picture gets a 74 x 74 body
    // from 8 to 82.
    const QRectF body = QRectF(QPointF(8, 8), QSizeF(ASize) - QSizeF(16, 16));
    painter.setPen(QPen(QColor(90, 90, 90), 2));
    // Pins stand 8 pixels apart along the top and bottom edges: for a body from 8 to 82 they are
    // at 14, 22 and so on up to 78, nine on each edge. They are drawn before the body, whose
    // outline then covers their inner ends.
    for (qreal x = body.left() + 6; x < body.right() - 3; x += 8) {
        painter.drawLine(QPointF(x, body.top() - 6), QPointF(x, body.top()));
        painter.drawLine(QPointF(x, body.bottom()), QPointF(x, body.bottom() + 6));
    }
    painter.setBrush(AKorvo ? QColor(40, 70, 120) : QColor(60, 60, 60));
    painter.setPen(QPen(QColor(20, 20, 20), 1));
    painter.drawRoundedRect(body, 4, 4);
    painter.setPen(Qt::white);
    // Lines break between words and after "-", "_" or "/", never inside a word: the font
    // shrinks until the name fits the chip.
    QString name = AName;
    // A zero-width space after each separator gives the word wrap a place to break without showing
    // anything in the name.
    for (const QChar separator : {u'-', u'_', u'/'})
        name.replace(separator, QString(separator) + QChar(0x200B));
    const QRectF area = body.adjusted(3, 3, -3, -3);
    QFont font(QStringLiteral("Arial"), 7);
    font.setBold(true);
    // Tries 7, 6.5 and so on down to 4 points and stops at the first size whose wrapped text fits.
    // If even 4 points is too large, the loop ends with that size set and the name is drawn with
    // it.
    for (qreal size = 7; size >= 4; size -= 0.5) {
        font.setPointSizeF(size);
        const QRectF needed =
            QFontMetricsF(font).boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, name);
        if (needed.width() <= area.width() && needed.height() <= area.height()) break;
    }
    painter.setFont(font);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, name);
    return pixmap;
}

// The result can be null, so callers in this file test it before use.
InterfacePtr<IKorvoWorkbench_Internal> Workbench() {
    return KorvoWorkbench();
}

} // namespace

// The gate for user input on the panels, and part of what enables the project box. Without a
// workbench or a runner the answer is false, so the panels stay usable.
bool AnyFlowRunning() {
    if (const auto workbench = Workbench())
        if (const InterfacePtr<IProcessFlowRunner> runner = workbench->ProcessFlowRunner())
            return runner->FlowRunning();
    return false;
}

// A port that does not offer the internal interface counts as offline, so callers compare kinds
// without a separate test for it.
TKorvoPortKind PortKindOf(const InterfacePtr<IKorvoPort>& APort) {
    InterfacePtr<IKorvoPort_Internal> port;
    return Supports(APort, port) ? TKorvoPortKind(port->GetPortKind()) : eKorvoPortKind_Offline;
}

// Row numbers outside 0..2 are clamped to the nearest row. The rows follow one another without a
// gap: 22 + 102 = 124 and 124 + 230 = 354. The table is static, so the returned reference stays
// valid after the call.
const TPanelRowGeometry& RowGeometry(int ARow) {
    static const TPanelRowGeometry rows[3] = {{22, 102, 50, 210}, {124, 230, 96, 276}, {354, 234, 108, 150}};
    return rows[std::clamp(ARow, 0, 2)];
}

// Takes the version from the low three bytes, in decimal, with the last one padded to two digits:
// 0x00010203 gives "V1.2.03". The top byte is ignored. Zero and all ones give an empty text, which
// callers take as no version to show.
QString FirmwareVersionText(uint32_t AUserCode) {
    if (AUserCode == 0 || AUserCode == 0xFFFFFFFFu) return QString();
    return QStringLiteral("V%1.%2.%3")
        .arg((AUserCode >> 16) & 0xFF)
        .arg((AUserCode >> 8) & 0xFF)
        .arg(AUserCode & 0xFF, 2, 10, QLatin1Char('0'));
}

// A user code other than all ones wins over the device state: 0x1A2B gives "User-Code:00001A2B".
// Zero counts as a code here, unlike in FirmwareVersionText. The upper-casing applies to the
// digits alone, so the prefix keeps its spelling.
QString HardDeviceStateText(uint32_t AUserCode, int32_t ADeviceState) {
    if (AUserCode != 0xFFFFFFFFu)
        return QStringLiteral("User-Code:") +
               QStringLiteral("%1").arg(AUserCode, 8, 16, QLatin1Char('0')).toUpper();
    // With all ones as the code the state's own text is used; a state that has no text falls back
    // to the text of state 0.
    const QString state = HardDeviceStateText(ADeviceState);
    return state.isEmpty() ? HardDeviceStateText(0) : state;
}

// Folders and the last extension are dropped: "/a/Demo.v2.prj" with "Board.cfg" gives "Demo.v2 /
// Board". Different projects can therefore get the same caption, which RebuildProjects sorts out
// by adding paths.
QString ProjectComboCaption(const QString& AProjectPath, const QString& AConfiguration) {
    return QFileInfo(AProjectPath).completeBaseName() + QStringLiteral(" / ") +
           QFileInfo(AConfiguration).completeBaseName();
}

// ---- TDeviceLinkPanel ----

TDeviceLinkPanel::TDeviceLinkPanel(TKorvoPortPanel* APortPanel,
                                   const InterfacePtr<IDeviceLink_Internal>& ALink)
    : QWidget(APortPanel)
    , FPortPanel(APortPanel)
    , FLink(ALink) {
    // The port panel paints the highlight and the chain lines on its own surface; a filled
    // background here would cover them.
    setAutoFillBackground(false);
    Button_Picture = new QPushButton(this);
    Button_Picture->setObjectName(QStringLiteral("Button_Picture"));
    Button_Picture->setFlat(true);
    // With this policy the button emits a signal for a context menu request. Otherwise the request
    // would travel up to the port panel and open the port's menu instead of the device's.
    Button_Picture->setContextMenuPolicy(Qt::CustomContextMenu);
    // QPushButton has no double-click signal, so the double-click is caught in eventFilter. The
    // hard panel's override of it also finds its drags there.
    Button_Picture->installEventFilter(this);
    connect(Button_Picture, &QPushButton::clicked, this, [this] { PictureClick(); });
    connect(Button_Picture, &QWidget::customContextMenuRequested, this, [this] { PictureContextPopup(); });
    Label_Caption = MakeLabel(this, QStringLiteral("Label_Caption"));
    QFont font(QStringLiteral("Arial"), 8);
    Label_Caption->setFont(font);
}

// Changes the link alone. The picture and texts still show the previous device until the caller
// refreshes them, as RebuildRows does.
void TDeviceLinkPanel::SetDeviceLink(const InterfacePtr<IDeviceLink_Internal>& ALink) {
    if (FLink != ALink) FLink = ALink;
}

void TDeviceLinkPanel::UpdatePicture() {
    if (!FLink) return;
    // The device's own name comes first; the link's name stands in when the link has no device.
    // The chip is blue with a device and grey without one.
    const auto device = FLink->GetKorvoDevice();
    const QString name = device ? device->GetDeviceName() : FLink->GetDeviceName();
    const QSize size = Button_Picture->size();
    // Drawn again only when the device or the button's size changed.
    const QString key = name + QStringLiteral("@%1x%2").arg(size.width()).arg(size.height());
    // The key joins name and size, for example "U1@96x96". An empty size returns before the key is
    // stored, so the picture is still drawn once the button has a real size.
    if (key == FPictureKey || size.isEmpty()) return;
    FPictureKey = key;
    const QSize picture = size - QSize(6, 6); // inside the button's frame
    Button_Picture->setIcon(QIcon(DevicePicture(name, picture, device != nullptr)));
    Button_Picture->setIconSize(picture);
}

void TDeviceLinkPanel::mousePressEvent(QMouseEvent* AEvent) {
    // The background of a device panel belongs to its port panel.
    QWidget::mousePressEvent(AEvent);
    if (!AnyFlowRunning()) FPortPanel->Form()->PortPanelClick(FPortPanel);
}

// Returning true keeps the double-click from the button, which would treat it as another press and
// emit a further click on release.
bool TDeviceLinkPanel::eventFilter(QObject* AObject, QEvent* AEvent) {
    if (AObject == Button_Picture && AEvent->type() == QEvent::MouseButtonDblClick) {
        PictureDblClick();
        return true;
    }
    return QWidget::eventFilter(AObject, AEvent);
}

// Selects the port, then the device. The soft panel's Compile and Download buttons call this
// first, so that this panel's device is the selected one when their command runs.
void TDeviceLinkPanel::PictureClick() {
    if (AnyFlowRunning() || !FLink) return;
    TKorvoWorkbenchForm* form = FPortPanel->Form();
    form->PortPanelClick(FPortPanel);
    form->SelectDeviceLink(FLink);
}

void TDeviceLinkPanel::PictureDblClick() {
    if (AnyFlowRunning() || !FLink) return;
    TKorvoWorkbenchForm* form = FPortPanel->Form();
    form->SelectDeviceLink(FLink);
    // The selected device port is set for the length of the command and cleared again below, so it
    // does not linger into later commands.
    form->SetSelectedDevicePort(InterfacePtr<IKorvoPort>(FLink->GetKorvoPort()));
    // The device action runs on a JTAG port; on other ports a double-click just selects the
    // device.
    if (FPortPanel->PortKind() == eKorvoPortKind_JTag)
        form->RunCommand(TKorvoWorkbenchForm::eCommand_DeviceAction, DoubleClickAction());
    form->SetSelectedDevicePort(nullptr);
}

void TDeviceLinkPanel::PictureContextPopup() {
    if (AnyFlowRunning() || !FLink) return;
    TKorvoWorkbenchForm* form = FPortPanel->Form();
    // Selection comes before MenuName is asked, because the soft panel builds its menu name from
    // the number of the form's focused soft device. Unlike the double-click, the menu is offered
    // whatever the port kind.
    form->SelectDeviceLink(FLink);
    form->SetSelectedDevicePort(InterfacePtr<IKorvoPort>(FLink->GetKorvoPort()));
    form->RunCommand(TKorvoWorkbenchForm::eCommand_ShowMenu, MenuName());
    form->SetSelectedDevicePort(nullptr);
}

// ---- Board ----

void TDeviceLinkPanel_Board::Layout() {
    // The picture has a fixed size and is centred, and the caption starts at 8 + 70 + 2 = 80.
    // UpdatePicture has to come after setGeometry, since it draws for the button's current size.
    Button_Picture->setGeometry((width() - 80) / 2, 8, 80, 70);
    Label_Caption->setGeometry(0, 8 + 70 + 2, width(), 16);
    UpdatePicture();
}

// ---- Hard ----

TDeviceLinkPanel_Hard::TDeviceLinkPanel_Hard(TKorvoPortPanel* APortPanel,
                                             const InterfacePtr<IDeviceLink_Internal>& ALink)
    : TDeviceLinkPanel(APortPanel, ALink) {
    // An empty strip that marks where the flow controls go: Layout copies its rectangle to
    // FFlowControls, and the port panel starts the chain connector from it.
    Panel_FlowControls = new QWidget(this);
    Panel_FlowControls->setObjectName(QStringLiteral("Panel_FlowControls"));
    Label_State = MakeLabel(this, QStringLiteral("Label_State"));
    Label_Project = MakeLabel(this, QStringLiteral("Label_Project"));
    Label_Project->setText(QStringLiteral("&Project:"));
    Label_Project->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Combo_Project = new QComboBox(this);
    Combo_Project->setObjectName(QStringLiteral("Combo_Project"));
    Combo_Project->setAccessibleName(QStringLiteral("Project"));
    // Makes the label's Alt+P shortcut move the focus to the box.
    Label_Project->setBuddy(Combo_Project);
    Combo_Project->setMaxVisibleItems(20);
    // This signal also fires when code changes the index, not just the user, which is why
    // RebuildProjects raises FRebuilding while it fills the box.
    connect(Combo_Project, &QComboBox::currentIndexChanged, this,
            [this](int AIndex) { ProjectChanged(AIndex); });
    InterfacePtr<IDeviceLink_Hard> hard;
    Supports(FLink, hard);
    FFlowControls = std::make_unique<THardLinkFlowsControl>(APortPanel->Form(), hard, this);
    FFlowControls->Rebuild();
}

// The flow controls were given the link separately, so clearing the panel's link alone would leave
// them still working on it.
void TDeviceLinkPanel_Hard::ReleaseLink() {
    TDeviceLinkPanel::ReleaseLink();
    FFlowControls->SetDeviceLink(nullptr);
}

namespace {
// Marks a drag as one that started on a hard device panel. It carries no data: the link being
// dragged is taken from the form's DraggedDevice.
const QString cDragFormat = QStringLiteral("application/x-gatecraft-hard-device");
}

// Watches the picture for the start of a drag, on a JTAG port alone, and passes everything else to
// the base class, which handles the double-click.
bool TDeviceLinkPanel_Hard::eventFilter(QObject* AObject, QEvent* AEvent) {
    if (AObject == Button_Picture && FPortPanel->PortKind() == eKorvoPortKind_JTag) {
        // Events that are not mouse events give null here and go to the default case through
        // QEvent::None, so the cases below can use the pointer.
        auto* mouse = dynamic_cast<QMouseEvent*>(AEvent);
        switch (mouse ? AEvent->type() : QEvent::None) {
        case QEvent::MouseButtonPress:
            // A plain left press arms the drag; a press with another button or with Shift, Alt or
            // Ctrl held disarms it.
            FDragArmed = mouse->button() == Qt::LeftButton &&
                         !(mouse->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier));
            FDragStart = mouse->position().toPoint();
            break;
        case QEvent::MouseButtonRelease:
            FDragArmed = false;
            break;
        case QEvent::MouseMove: {
            const QPoint moved = mouse->position().toPoint() - FDragStart;
            // The pointer must move at least 8 pixels along one axis, so a slightly shaky click
            // stays a click: a move of (7, 7) does nothing, (8, 0) starts the drag.
            if (FDragArmed && (std::abs(moved.x()) >= 8 || std::abs(moved.y()) >= 8)) {
                // Disarmed before the drag begins, so one press starts at most one drag.
                FDragArmed = false;
                TKorvoWorkbenchForm* form = FPortPanel->Form();
                // The drop target reads the link from the form while exec runs. It must be set
                // before exec and cleared after it returns, whether or not anything was dropped.
                form->SetDraggedDevice(FLink);
                // Neither object is deleted here: the drag takes ownership of the mime data, and
                // Qt disposes of the drag when it is over.
                auto* drag = new QDrag(Button_Picture);
                auto* data = new QMimeData;
                data->setData(cDragFormat, QByteArray());
                drag->setMimeData(data);
                drag->setPixmap(Button_Picture->icon().pixmap(Button_Picture->iconSize()));
                drag->exec(Qt::CopyAction);
                form->SetDraggedDevice(nullptr);
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return TDeviceLinkPanel::eventFilter(AObject, AEvent);
}

void TDeviceLinkPanel_Hard::Layout() {
    const int w = width();
    Panel_FlowControls->setGeometry(8, 8, w - 16, 32);
    const QRect strip = Panel_FlowControls->geometry();
    FFlowControls->SetBounds(strip.left(), strip.top(), strip.width(), strip.height());
    Button_Picture->setGeometry((w - 96) / 2, 8 + 32 + 16, 96, 96);
    // QRect::bottom is the last row inside the rectangle, so + 1 gives the first free one. The
    // picture starts at 8 + 32 + 16 = 56 and is 96 high, so bottom is 151 and the caption starts
    // at 156.
    const int captionTop = Button_Picture->geometry().bottom() + 1 + 4;
    Label_Caption->setGeometry(8, captionTop, w - 16, 16);
    Label_State->setGeometry(8, captionTop + 16, w - 16, 16);
    // The box and its label share the width the box had alone.
    const int comboWidth = std::min(w - 16, w >= 822 ? 806 : 326);
    // The label takes up to 56 pixels, but no more than a quarter of the shared width. A panel 276
    // wide shares 260 pixels: 56 for the label and 204 for the box. One 400 wide shares 326, and
    // from 822 on the shared width is 806.
    const int labelWidth = std::min(56, comboWidth / 4);
    const int left = (w - comboWidth) / 2;
    Label_Project->setGeometry(left, captionTop + 32 + 4, labelWidth, 22);
    Combo_Project->setGeometry(left + labelWidth, captionTop + 32 + 4, comboWidth - labelWidth, 22);
    UpdatePicture();
}

void TDeviceLinkPanel_Hard::RebuildProjects() {
    // Clearing, filling and selecting below all change the box's index. Without this flag
    // ProjectChanged would take those changes for the user's choice and set the link's project.
    FRebuilding = true;
    Combo_Project->clear();
    // FItems runs parallel to the rows of the box: row i stands for FItems[i]. The one exception
    // is the row shown when nothing matches, for which FItems is empty.
    FItems.clear();
    InterfacePtr<IDeviceLink_Hard> hard;
    const auto workbench = Workbench();
    if (workbench && Supports(FLink, hard)) {
        for (int32_t i = 0; i < workbench->GetProjectLinkCount(); ++i) {
            const InterfacePtr<IProjectLink> projectLink = workbench->GetProjectLink(i);
            if (!projectLink) continue;
            const QStringList configurations =
                hard->GetMatchingConfigurations(projectLink).split(u',', Qt::SkipEmptyParts);
            // The list names each configuration in quotes: the items keep the names themselves,
            // as the link and the flows know them.
            for (QString configuration : configurations) {
                configuration = configuration.trimmed();
                // The length test keeps a lone quote mark from counting as both the opening and
                // the closing one. An entry without quotes is kept as it is.
                if (configuration.size() >= 2 && configuration.startsWith(u'"') &&
                    configuration.endsWith(u'"'))
                    configuration = configuration.mid(1, configuration.size() - 2);
                FItems.emplace_back(projectLink, configuration);
            }
        }
    }
    // Built for the whole list before the box is filled, because a caption can only be checked for
    // duplicates once the others are known.
    QStringList captions;
    for (const auto& [projectLink, configuration] : FItems)
        captions << ProjectComboCaption(projectLink->GetProjectFullPath(), configuration);
    for (size_t i = 0; i < FItems.size(); ++i) {
        // Two projects with the same names are told apart by their paths.
        const bool longForm = captions.count(captions[int(i)]) > 1;
        Combo_Project->addItem(longForm ? captions[int(i)] + QStringLiteral(" [") +
                                              FItems[i].first->GetProjectFullPath() + u']'
                                        : captions[int(i)]);
    }
    // UpdateState recognises this state by the text of the row, so the two strings must stay
    // identical.
    if (FItems.empty()) {
        Combo_Project->addItem(QStringLiteral("[No Compatible Project Configurations Found]"));
        Combo_Project->setCurrentIndex(0);
        Combo_Project->setEnabled(false);
    } else {
        Combo_Project->setEnabled(!AnyFlowRunning() && hard && hard->HasMatchingProjectLink());
        // With no match the index stays -1 and the box shows no choice. That happens when the link
        // has no project or its project and configuration are not in the list. Paths and names are
        // compared without regard to case.
        int selected = -1;
        const InterfacePtr<IProject> project = FLink->GetProject();
        const QString projectPath = project ? project->DM_ProjectFullPath() : QString();
        for (size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i].first->GetProjectFullPath().compare(projectPath, Qt::CaseInsensitive) == 0 &&
                FItems[i].second.compare(FLink->GetConfiguration(), Qt::CaseInsensitive) == 0)
                selected = int(i);
        Combo_Project->setCurrentIndex(selected);
    }
    const int current = Combo_Project->currentIndex();
    // The tooltip gives the full path that the caption leaves out. The range test matters for the
    // row shown when nothing matches: its index is 0 while FItems is empty.
    Combo_Project->setToolTip(current >= 0 && size_t(current) < FItems.size()
                                  ? FItems[size_t(current)].first->GetProjectFullPath()
                                  : QString());
    FRebuilding = false;
    // The project decides the link's flows.
    InterfacePtr<IDeviceLink_Hard> link;
    Supports(FLink, link);
    // Handed over on each rebuild, since a reused panel may have been given another link in the
    // meantime. Rebuild follows, so that it works from the new link.
    FFlowControls->SetDeviceLink(link);
    FFlowControls->Rebuild();
}

void TDeviceLinkPanel_Hard::ProjectChanged(int AIndex) {
    // Ignores changes made while the box is being filled, the index -1 of an empty box, and the
    // row that stands for no match.
    if (FRebuilding || AIndex < 0 || size_t(AIndex) >= FItems.size()) return;
    InterfacePtr<IDeviceLink_Hard> hard;
    const auto workbench = Workbench();
    if (!workbench || !Supports(FLink, hard)) return;
    // These are copies, not references into FItems: if the change below leads to RebuildProjects,
    // that list is emptied while both values are still in use.
    const auto [projectLink, configuration] = FItems[size_t(AIndex)];
    // The change is bracketed by a begin and an end notification. The end is also sent when
    // setting the link throws, before the exception goes on, so that a begin is not left without
    // its end.
    workbench->SendKorvoNotification(
        InterfacePtr<IKorvoNotification>(new TKorvoNotification(cKorvoBeginUpdate)));
    try {
        hard->SetProjectLinkByUser(projectLink, configuration);
    } catch (...) {
        workbench->SendKorvoNotification(
            InterfacePtr<IKorvoNotification>(new TKorvoNotification(cKorvoEndUpdate)));
        throw;
    }
    workbench->SendKorvoNotification(
        InterfacePtr<IKorvoNotification>(new TKorvoNotification(cKorvoEndUpdate)));
}

void TDeviceLinkPanel_Hard::UpdateState() {
    // An empty box or one holding just the message row has nothing to choose, so it stays disabled
    // whatever the link reports.
    if (Combo_Project->count() == 0 ||
        Combo_Project->itemText(0) == QStringLiteral("[No Compatible Project Configurations Found]")) {
        Combo_Project->setEnabled(false);
        return;
    }
    InterfacePtr<IDeviceLink_Hard> hard;
    // The box is locked while a flow runs, so the project cannot be changed from here under a
    // running stage. It comes back at the first call after the run.
    Combo_Project->setEnabled(!AnyFlowRunning() && Supports(FLink, hard) && hard->HasMatchingProjectLink());
    FFlowControls->Relayout();
}

// ---- Soft ----

TDeviceLinkPanel_Soft::TDeviceLinkPanel_Soft(TKorvoPortPanel* APortPanel,
                                             const InterfacePtr<IDeviceLink_Internal>& ALink)
    : TDeviceLinkPanel(APortPanel, ALink) {
    Label_Caption->setText(QStringLiteral("Name"));
    Label_Kind = MakeLabel(this, QStringLiteral("Label_Kind"), QStringLiteral("Kind"));
    Label_Status = MakeLabel(this, QStringLiteral("Label_Status"), QStringLiteral("Status"));
    Label_ProgramFiles = MakeLabel(this, QStringLiteral("Label_ProgramFiles"));
    Label_ProgramFiles->hide();
    Button_Compile = new QPushButton(QStringLiteral("Compile"), this);
    Button_Compile->setObjectName(QStringLiteral("Button_Compile"));
    Button_Compile->hide();
    Button_Download = new QPushButton(QStringLiteral("Download"), this);
    Button_Download->setObjectName(QStringLiteral("Button_Download"));
    Button_Download->hide();
    connect(Button_Compile, &QPushButton::clicked, this, [this] {
        if (AnyFlowRunning() || !FLink) return;
        PictureClick();
        FPortPanel->Form()->RunCommand(TKorvoWorkbenchForm::eCommand_CompileSoftDeviceProgram, QString());
    });
    connect(Button_Download, &QPushButton::clicked, this, [this] {
        if (AnyFlowRunning() || !FLink) return;
        PictureClick();
        FPortPanel->Form()->RunCommand(TKorvoWorkbenchForm::eCommand_DownloadSoftDeviceProgram, QString());
    });
    Shape_Selection = new QWidget(this);
    Shape_Selection->setObjectName(QStringLiteral("Shape_Selection"));
    // The shape lies over the picture and the buttons; letting mouse events through keeps those
    // clickable.
    Shape_Selection->setAttribute(Qt::WA_TransparentForMouseEvents);
    Shape_Selection->hide();
    Shape_Selection->installEventFilter(this);
}

QString TDeviceLinkPanel_Soft::MenuName() const {
    // The form counts from 0 and the menu names from 1: focused device 0 opens
    // "MNGatecraft_Processor_1".
    return QStringLiteral("MNGatecraft_Processor_") +
           QString::number(FPortPanel->Form()->GetFocusedSoftDeviceNumber() + 1);
}

void TDeviceLinkPanel_Soft::Layout() {
    const int w = width();
    Label_Caption->setGeometry(8, 0, w - 16, 16);
    Label_Kind->setGeometry(8, 16, w - 16, 16);
    Label_Status->setGeometry(8, 32, w - 16, 16);
    Button_Picture->setGeometry((w - 80) / 2, 48 + 4, 80, 70);
    const QRect picture = Button_Picture->geometry();
    // From here the controls are stacked by the one above: Compile at 130 to 153, the program
    // files at 158 to 173, Download at 178 to 217. Hidden controls keep their place, so showing
    // one does not move the others.
    Button_Compile->setGeometry(picture.left(), picture.bottom() + 1 + 8, 80, 24);
    Label_ProgramFiles->setGeometry(8, Button_Compile->geometry().bottom() + 1 + 4, w - 16, 16);
    Button_Download->setGeometry(picture.left(), Label_ProgramFiles->geometry().bottom() + 1 + 4, 80, 40);
    Shape_Selection->setGeometry(picture.left() - 8, 0, picture.width() + 16, 226);
    UpdatePicture();
}

void TDeviceLinkPanel_Soft::SetSelected(bool ASelected) {
    // Returning early on an unchanged state avoids a needless repaint.
    if (FSelected == ASelected) return;
    FSelected = ASelected;
    Shape_Selection->setVisible(ASelected);
    Shape_Selection->update();
}

void TDeviceLinkPanel_Soft::UpdateState() {
    Button_Compile->setEnabled(true);
    const InterfacePtr<IKorvoCore> core = FLink ? FLink->GetKorvoCore() : nullptr;
    if (!core) {
        Button_Download->setEnabled(false);
        return;
    }
    const auto jtag = FLink->GetJTAGDevice();
    const auto workbench = Workbench();
    // Downloading needs a live JTAG connection, and the device now in the chain must bear the name
    // the link expects. Without the name test a program could be sent to a different device that
    // has taken this place.
    const bool canDownload =
        jtag && FPortPanel->PortKind() == eKorvoPortKind_JTag && workbench && workbench->GetIsConnected() &&
        jtag->GetCurrentDeviceName().compare(FLink->GetDeviceName(), Qt::CaseInsensitive) == 0;
    const QString file = core->GetHexFilename();
    // OCDS processors and instruments get the file's state spelled out in the tooltip for states 0
    // and 1; for other cores the tooltip is the bare file name.
    const bool korvo = core->GetCoreKind() == eKorvoCoreKind_Processor_OCDS ||
                       core->GetCoreKind() == eKorvoCoreKind_Instrument;
    // A processor of an embedded project shows its download stage's state on the button.
    if (const InterfacePtr<IProcessFlow> download = FLink->DownloadFlow()) {
        // The stage is brought up to date before its status is read, otherwise the button could
        // show the state from before the last change.
        download->UpdateFlowState();
        const TFlowStatus status = FlowStatus(download, canDownload);
        QPixmap picture = QPixmap::fromImage(FPortPanel->Form()->Picture(status.Picture));
        // Fuchsia is the pictures' transparent colour.
        if (!picture.isNull())
            picture.setMask(picture.createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor));
        Button_Download->setIcon(QIcon(picture));
        Button_Download->setToolTip(status.Text.isEmpty()
                                        ? download->StageDescription()
                                        : download->StageDescription() + QStringLiteral(": ") + status.Text);
        Button_Download->setEnabled(canDownload);
        // With a download stage the hex file's state plays no part, so the switch below is not
        // reached.
        return;
    }
    // Removes a stage picture left from a link that had a download stage, since the panel may have
    // been reused.
    Button_Download->setIcon(QIcon());
    switch (int(core->GetHexFileState())) {
    case 0:
        Button_Download->setToolTip(korvo ? QStringLiteral("Download Up To Date: ") + file : file);
        Button_Download->setEnabled(canDownload);
        break;
    case 1:
        Button_Download->setToolTip(korvo ? QStringLiteral("Download Old: ") + file : file);
        Button_Download->setEnabled(canDownload);
        break;
    case 3:
        Button_Download->setToolTip(QStringLiteral("Missing File: ") + file);
        Button_Download->setEnabled(canDownload);
        break;
    default:
        // Remaining states offer no download; the tooltip is cleared as well, so that the file
        // named for an earlier state does not stay on the disabled button.
        Button_Download->setToolTip(QString());
        Button_Download->setEnabled(false);
    }
}

// ---- TKorvoPortPanel ----

TKorvoPortPanel::TKorvoPortPanel(TKorvoWorkbenchForm* AForm, QWidget* AParent,
                                 const InterfacePtr<IKorvoPort>& APort)
    : QWidget(AParent)
    , FForm(AForm)
    , FPort(APort) {
    setObjectName(QStringLiteral("KorvoPortPanel"));
    // The height is fixed for good; later layout changes just the left edge and the width.
    resize(width(), cPortPanelHeight);
    Label_PortState = MakePlaceholder(this, QStringLiteral("Label_PortState"),
                                      PortKind() == eKorvoPortKind_Virtual
                                          ? QStringLiteral("Virtual Device List")
                                          : QStringLiteral("Not Connected To Any Physical Devices"),
                                      16);
    Label_NoBoards =
        MakePlaceholder(this, QStringLiteral("Label_NoBoards"), QStringLiteral("No Tessaplexs Found"), 16);
    Label_NoHardDevices =
        MakePlaceholder(this, QStringLiteral("Label_NoHardDevices"), QStringLiteral("No Hard Devices"), 16);
    Label_NoSoftDevices =
        MakePlaceholder(this, QStringLiteral("Label_NoSoftDevices"), QStringLiteral("No Soft Devices"), 16);
    Label_Description = MakePlaceholder(this, QStringLiteral("Label_Description"),
                                        FPort ? FPort->GetShortDescription() : QString(), 10);
    // MakePlaceholder hides what it makes, but the description is meant to be seen from the start,
    // unlike the messages above.
    Label_Description->show();
    // Qt sends drag events just to widgets that accept drops, so a port of another kind does not
    // even get the enter event.
    setAcceptDrops(PortKind() == eKorvoPortKind_Virtual);
    // A child added to a parent that is already on screen stays hidden until it is shown
    // explicitly.
    show();
}

// The device panels are owned by FRows and are also children of this widget. FRows goes first, and
// a widget being destroyed leaves its parent's child list, so the QWidget destructor does not
// delete them a second time.
TKorvoPortPanel::~TKorvoPortPanel() = default;

TKorvoPortKind TKorvoPortPanel::PortKind() const {
    return PortKindOf(FPort);
}

// Tells whether there is a real chain to read from. It decides whether state texts are shown and
// how the chain is painted.
bool TKorvoPortPanel::ConnectedJTagPort() const {
    const auto workbench = Workbench();
    return workbench && workbench->GetIsConnected() && PortKind() == eKorvoPortKind_JTag;
}

// Gives the panel at an index, reusing the widget there with the new link or appending one. AIndex
// must not run past the end of the row by more than one step, which holds because callers count up
// from 0. The static_cast relies on each row holding a single panel type.
template <class TPanel>
TPanel* TKorvoPortPanel::PanelAt(int ARow, size_t AIndex, const InterfacePtr<IDeviceLink_Internal>& ALink) {
    auto& row = FRows[ARow];
    if (AIndex < row.size()) {
        row[AIndex]->SetDeviceLink(ALink);
        return static_cast<TPanel*>(row[AIndex].get());
    }
    row.push_back(std::make_unique<TPanel>(this, ALink));
    row.back()->setObjectName(QStringLiteral("DevicePanel_%1_%2").arg(ARow).arg(AIndex));
    row.back()->show();
    return static_cast<TPanel*>(row.back().get());
}

// Removes surplus panels from the end, destroying their widgets: with five panels and three
// devices, indexes 4 and 3 go and the reused ones stay.
void TKorvoPortPanel::TrimRow(int ARow, size_t ACount) {
    while (FRows[ARow].size() > ACount)
        FRows[ARow].pop_back();
}

void TKorvoPortPanel::RebuildRows(int AMask) {
    // While this is set DevicePanelCount answers 0, so DevicePanel and FindDevicePanel find
    // nothing in rows that are half filled. RefreshRowStates reads FRows directly and still works
    // when called from here.
    FRebuilding = true;
    const auto workbench = Workbench();
    auto linkOf = [](const InterfacePtr<IDeviceLink>& ALink) {
        InterfacePtr<IDeviceLink_Internal> link;
        Supports(ALink, link);
        return link;
    };
    if ((AMask & cRowMask_Board) && FPort) {
        size_t n = 0;
        for (int32_t i = 0; i < FPort->GetBoardDeviceCount(); ++i) {
            const auto link = linkOf(FPort->GetBoardDevice(i));
            const auto device = link ? link->GetKorvoDevice() : nullptr;
            // Skipped devices do not advance n, so the row stays without holes: of boards 0, 1 and
            // 2 with 1 skipped, panels 0 and 1 show boards 0 and 2. The other two rows count the
            // same way.
            if (!device || !DeviceIsTessaplexController(device.Get())) continue;
            auto* panel = PanelAt<TDeviceLinkPanel_Board>(ePanelRow_Board, n++, link);
            QString caption = device->GetDeviceName();
            // The user code is read just for a device with a JTAG channel, and a code that holds
            // no version adds nothing to the name.
            if (device->JTagChannel()) {
                const QString version = FirmwareVersionText(device->ReadUserCode());
                if (!version.isEmpty()) caption += QStringLiteral("  ") + version;
            }
            panel->Label_Caption->setText(caption);
            // The colour is set in both cases, so that a reused label loses the red of the device
            // it showed before.
            SetTextColour(panel->Label_Caption,
                          workbench && workbench->IsFirmwareUpdateOffered(device)
                              ? QColor(Qt::red)
                              : palette().color(QPalette::WindowText),
                          false);
            panel->UpdatePicture();
        }
        TrimRow(ePanelRow_Board, n);
    }
    if ((AMask & cRowMask_Hard) && FPort) {
        size_t n = 0;
        for (int32_t i = 0; i < FPort->GetHardDeviceCount(); ++i) {
            const auto link = linkOf(FPort->GetHardDevice(i));
            const auto device = link ? link->GetKorvoDevice() : nullptr;
            if (!device) continue;
            auto* panel = PanelAt<TDeviceLinkPanel_Hard>(ePanelRow_Hard, n++, link);
            QString caption;
            if (device->GetFamilyName().compare(QStringLiteral("Generic"), Qt::CaseInsensitive) == 0) {
                const auto jtag = link->GetJTAGDevice();
                // The JTAG ID as eight hex digits after a dollar sign: 0x12AB gives "$000012AB".
                // Without a JTAG device the digits are all zero.
                const QString idCode = QStringLiteral("$") + QStringLiteral("%1")
                                                                 .arg(jtag ? jtag->GetIdCodeFromDevice() : 0u,
                                                                      8, 16, QLatin1Char('0'))
                                                                 .toUpper();
                // The part its BSDL file names, when one is found for its JTAG ID.
                const auto entity = jtag ? jtag->GetBSDL() : nullptr;
                const QString part = entity ? entity->GetName() : QString();
                caption = part.isEmpty() ? QStringLiteral("Generic Device ") + idCode
                                         : QStringLiteral("Generic Device %1 (%2)").arg(part, idCode);
            } else {
                caption = device->GetFamilyName() + u' ' + device->GetDeviceName();
            }
            panel->Label_Caption->setText(caption);
            panel->UpdatePicture();
        }
        // Surplus panels go before the states are refreshed, so that no state is read for a device
        // that is no longer in the row.
        TrimRow(ePanelRow_Hard, n);
        RefreshRowStates(cRowMask_Hard);
    }
    if ((AMask & cRowMask_Soft) && FPort) {
        size_t n = 0;
        for (int32_t i = 0; i < FPort->GetSoftDeviceCount(); ++i) {
            const auto link = linkOf(FPort->GetSoftDevice(i));
            const auto device = link ? link->GetKorvoDevice() : nullptr;
            char showViewer[] = "ShowViewer";
            char customAction[] = "CustomAction";
            // A soft device gets a panel if it supports at least one of the two actions; others
            // are left out of the row.
            if (!device || !(device->Supports(showViewer) || device->Supports(customAction))) continue;
            auto* panel = PanelAt<TDeviceLinkPanel_Soft>(ePanelRow_Soft, n++, link);
            panel->Label_Caption->setText(link->GetDeviceName().isEmpty() ? device->GetDeviceName()
                                                                          : link->GetDeviceName());
            panel->Label_Kind->setText(device->GetDeviceDescription().isEmpty()
                                           ? device->GetFamilyName()
                                           : device->GetDeviceDescription());
            const InterfacePtr<IKorvoCore> core = link->GetKorvoCore();
            // Without a core the panel keeps the name and kind set above. The program files and
            // the buttons concern the three core kinds tested next.
            if (!core) continue;
            const TKorvoCoreKind kind = core->GetCoreKind();
            if (kind != eKorvoCoreKind_Processor_OCDS && kind != eKorvoCoreKind_Processor_Standard &&
                kind != eKorvoCoreKind_Instrument)
                continue;
            // The core gives its program files as one list separated by semicolons. The label
            // shows bare names, so "/a/one.hex;/a/two.hex" becomes "one.hex, two.hex", and the
            // tooltip keeps the full list.
            QStringList files;
            for (const QString& entry : core->GetHexFilename().split(u';', Qt::SkipEmptyParts))
                files << QFileInfo(entry.trimmed()).fileName();
            const QString description =
                core->GetComponentDesignator() + QStringLiteral(" (") + core->GetLibraryReference() + u')';
            panel->Label_Caption->setText(core->GetComponentDesignator());
            panel->Label_Kind->setText(link->GetDeviceName());
            panel->Label_Status->setText(QString());
            const QString embedded = core->GetEmbeddedProjectPath();
            const bool processor =
                kind == eKorvoCoreKind_Processor_OCDS || kind == eKorvoCoreKind_Processor_Standard;
            InterfacePtr<IKorvoPort_Internal> port;
            // Asked of the port, so it covers the whole soft chain: one mismatch takes the
            // download controls away from all these cores.
            const bool matches = Supports(FPort, port) && port->GetSoftDevicesMatchDesign();
            if (!embedded.isEmpty() && QFileInfo::exists(embedded)) {
                panel->Button_Compile->setVisible(true);
                panel->Button_Compile->setToolTip(QStringLiteral("Compile: ") + embedded);
            }
            // A processor of an embedded project downloads through its stage, which finds the
            // program files itself.
            const InterfacePtr<IProcessFlow> stage = link->DownloadFlow();
            // The embedded project's file name stands in for the missing program files. Without an
            // entry in the list the test below would hide the Download button although the stage
            // could do the work.
            if (files.isEmpty() && stage && !embedded.isEmpty()) files << QFileInfo(embedded).fileName();
            // With nothing to load, or a chain that differs from the design, the download controls
            // go. Compile stays for a processor in a matching chain, even when it has no program
            // files yet.
            if (files.isEmpty() || !matches) {
                panel->Button_Compile->setVisible(processor && matches);
                panel->Button_Download->hide();
                panel->Label_ProgramFiles->setText(QString());
                panel->Label_ProgramFiles->setToolTip(QString());
                panel->Label_ProgramFiles->hide();
            } else {
                panel->Button_Download->show();
                panel->Label_ProgramFiles->show();
                panel->Label_ProgramFiles->setText(files.join(QStringLiteral(", ")));
                panel->Label_ProgramFiles->setToolTip(core->GetHexFilename());
            }
            const bool korvo = kind == eKorvoCoreKind_Processor_OCDS || kind == eKorvoCoreKind_Instrument;
            panel->Button_Picture->setToolTip(
                (korvo ? QStringLiteral("Korvo Device: ") : QStringLiteral("Non-Korvo Core: ")) +
                description);
        }
        TrimRow(ePanelRow_Soft, n);
        RefreshRowStates(cRowMask_Soft);
    }
    // Lowered before the layout, so that lookups by index work again by the time the panels are
    // placed.
    FRebuilding = false;
    LayoutRows();
}

void TKorvoPortPanel::RefreshPlaceholders(int AMask) {
    const auto workbench = Workbench();
    if (AMask & cRowMask_Board) {
        bool hasController = false;
        for (int32_t i = 0; FPort && i < FPort->GetBoardDeviceCount(); ++i)
            if (const auto link = FPort->GetBoardDevice(i))
                if (const auto device = link->GetKorvoDevice())
                    hasController = hasController || DeviceIsTessaplexController(device.Get());
        const bool connected = ConnectedJTagPort();
        // At most one of the two board row messages shows. With no controller board, the port
        // state appears when there is no live JTAG connection and the missing boards message when
        // there is one; a controller hides both.
        Label_PortState->setVisible(!hasController && !connected);
        const bool live = workbench && workbench->Preferences() && workbench->Preferences()->GetLive();
        // Red means that live mode is on but the port has nothing to talk to. The virtual port has
        // no hardware to miss, so it keeps the muted colour.
        SetTextColour(Label_PortState,
                      live && PortKind() != eKorvoPortKind_Virtual ? cRed : Scaled(ButtonFace(this), 0.6),
                      true);
        Label_NoBoards->setVisible(connected && !hasController);
    }
    // These go by the port's device count, not by the number of panels, and a missing port counts
    // as empty.
    if (AMask & cRowMask_Hard) Label_NoHardDevices->setVisible(!FPort || FPort->GetHardDeviceCount() == 0);
    if (AMask & cRowMask_Soft) Label_NoSoftDevices->setVisible(!FPort || FPort->GetSoftDeviceCount() == 0);
    // The message painted under the soft chain, and as its hint what differs.
    InterfacePtr<IKorvoPort_Internal> port;
    const QString message = SoftChainMessage();
    setToolTip(message.isEmpty() || !Supports(FPort, port)
                   ? QString()
                   : message + u'\n' + port->GetSoftChainDifferences());
    // Changing the weight of a label changes its size, so the labels are centred again.
    PlacePlaceholders();
}

// Empty when there is nothing to report: no soft devices, a chain that matches, or no project
// chosen. Painting and the tooltip both use this text, so they appear and vanish together.
QString TKorvoPortPanel::SoftChainMessage() const {
    InterfacePtr<IKorvoPort_Internal> port;
    if (!Supports(FPort, port) || FPort->GetSoftDeviceCount() == 0 || port->GetSoftDevicesMatchDesign())
        return QString();
    // Without a project chosen under a hard device there is no design to differ from.
    bool anyProject = false;
    for (int32_t i = 0; i < FPort->GetHardDeviceCount() && !anyProject; ++i) {
        InterfacePtr<IDeviceLink_Hard> hard;
        anyProject = Supports(FPort->GetHardDevice(i), hard) && hard->GetProjectLink();
    }
    if (!anyProject) return QString();
    QString text = QStringLiteral("Soft chain does not match selected project");
    // Makes the last word plural: with two hard devices the text ends in "projects".
    if (FPort->GetHardDeviceCount() > 1) text += u's';
    return text;
}

void TKorvoPortPanel::PlacePlaceholders() {
    auto centre = [this](QLabel* ALabel, int ARow) {
        // The size must be brought up to date first, since the position is worked out from it.
        ALabel->adjustSize();
        const TPanelRowGeometry& row = RowGeometry(ARow);
        ALabel->move((width() - ALabel->width()) / 2, row.Top + row.PlaceholderCentre - ALabel->height() / 2);
    };
    centre(Label_PortState, ePanelRow_Board);
    centre(Label_NoBoards, ePanelRow_Board);
    centre(Label_NoHardDevices, ePanelRow_Hard);
    centre(Label_NoSoftDevices, ePanelRow_Soft);
    Label_Description->adjustSize();
    // Pinned 4 pixels from the top right corner, so it has to move whenever the width changes.
    Label_Description->move(width() - Label_Description->width() - 4, 4);
}

void TKorvoPortPanel::RefreshRowStates(int AMask) {
    const bool connected = ConnectedJTagPort();
    if (AMask & cRowMask_Hard)
        for (const auto& item : FRows[ePanelRow_Hard]) {
            auto* panel = static_cast<TDeviceLinkPanel_Hard*>(item.get());
            panel->Label_State->setVisible(connected);
            // Without a connection the label is hidden above and the device is not read at all.
            if (!connected || !panel->Link()) continue;
            const auto device = panel->Link()->GetKorvoDevice();
            const auto jtag = panel->Link()->GetJTAGDevice();
            panel->Label_State->setText(
                device && jtag
                    ? HardDeviceStateText(device->ReadUserCode(), int32_t(device->GetDeviceState()))
                    : QString());
        }
    if (AMask & cRowMask_Soft)
        for (const auto& item : FRows[ePanelRow_Soft]) {
            auto* panel = static_cast<TDeviceLinkPanel_Soft*>(item.get());
            // Hidden first and shown again just for a connected port and a panel that has a link,
            // so a status from an earlier connection does not stay on screen.
            panel->Label_Status->hide();
            if (!connected || !panel->Link()) continue;
            panel->Label_Status->show();
            const auto link = panel->Link();
            const auto device = link->GetKorvoDevice();
            if (!device) continue;
            InterfacePtr<IDeviceLink_Soft> soft;
            const InterfacePtr<IKorvoCore> expected =
                Supports(link, soft) ? soft->GetExpectedCore() : nullptr;
            // Four outcomes. A core is expected and a JTAG device is there: their names decide.
            // Expected but no device: "Missing". Nothing expected though the link has a project:
            // "Expected: Nothing". Neither: the device's own status. Those marked bad appear in
            // bold red.
            QString text;
            bool bad = false;
            if (expected) {
                if (const auto jtag = link->GetJTAGDevice()) {
                    const QString name = jtag->GetCurrentDeviceName();
                    // The name found may match the core's description, its library reference or
                    // the link's device name, ignoring case. It counts as the wrong device just
                    // when all three differ.
                    if (name.compare(expected->GetDescription(), Qt::CaseInsensitive) != 0 &&
                        name.compare(expected->GetLibraryReference(), Qt::CaseInsensitive) != 0 &&
                        name.compare(link->GetDeviceName(), Qt::CaseInsensitive) != 0) {
                        // For a wrong device the caption is blanked, the kind line names the
                        // link's device and the status names what was expected. The next
                        // RebuildRows of the soft row writes the usual texts back.
                        panel->Label_Caption->setText(QString());
                        panel->Label_Kind->setText(link->GetDeviceName());
                        text = QStringLiteral("Expected: ") + expected->GetLibraryReference();
                        bad = true;
                    } else {
                        text = device->StatusString();
                    }
                } else if (expected->GetCoreKind() != eKorvoCoreKind_Processor_Standard) {
                    // Not reported for a standard processor, whose status text stays empty when it
                    // has no JTAG device.
                    text = QStringLiteral("Missing");
                    bad = true;
                }
            } else if (link->GetProject()) {
                text = QStringLiteral("Expected: Nothing");
                bad = true;
            } else {
                text = device->StatusString();
            }
            panel->Label_Status->setText(text);
            SetTextColour(panel->Label_Status, bad ? QColor(Qt::red) : palette().color(QPalette::WindowText),
                          bad);
            panel->UpdatePicture();
        }
}

// Works from the widest row: three panels in a row with a DeviceWidth of 150 ask for 450 + 80 =
// 530, the 80 being the two margins of 40 that LayoutRows keeps. Without panels the answer is 1
// for an offline or missing port, the messages' width for the virtual port and 0 otherwise;
// SetBoundsAndLayout hides a panel given 0.
int TKorvoPortPanel::GetPreferredWidth() const {
    int widest = 0;
    for (int row = 0; row < 3; ++row)
        widest = std::max(widest, int(FRows[row].size()) * RowGeometry(row).DeviceWidth);
    if (widest > 0) return widest + 80;
    if (!FPort || PortKind() == eKorvoPortKind_Offline) return 1;
    if (PortKind() == eKorvoPortKind_Virtual) {
        // isHidden is asked rather than isVisible, because the latter is also false while a parent
        // is off screen, and the width would then come out too small.
        int label = 0;
        for (QLabel* placeholder :
             {Label_PortState, Label_NoBoards, Label_NoHardDevices, Label_NoSoftDevices})
            if (!placeholder->isHidden()) label = std::max(label, placeholder->sizeHint().width());
        return label + 16;
    }
    return 0;
}

void TKorvoPortPanel::SetBoundsAndLayout(int ALeft, int AWidth) {
    setVisible(AWidth > 0);
    if (AWidth <= 0) return;
    setGeometry(ALeft, y(), AWidth, cPortPanelHeight);
    // Needed after setGeometry, because the resize event moves the placeholders alone and not the
    // device panels.
    LayoutRows();
}

void TKorvoPortPanel::LayoutRows() {
    for (int row = 0; row < 3; ++row) {
        const auto& panels = FRows[row];
        if (panels.empty()) continue;
        const TPanelRowGeometry& geometry = RowGeometry(row);
        // Kept as a fraction, with both edges rounded from the index, so neighbours share an edge
        // and rounding errors do not add up. At width 400 with three panels the edges are 40, 147,
        // 253 and 360, which gives widths of 107, 106 and 107.
        const double each = double(width() - 80) / double(panels.size());
        for (size_t i = 0; i < panels.size(); ++i) {
            const int left = 40 + int(std::lround(each * double(i)));
            const int right = 40 + int(std::lround(each * double(i + 1)));
            panels[i]->setGeometry(left, geometry.Top, right - left, geometry.Height);
            // After setGeometry, since the panel's Layout centres its controls in its own new
            // width.
            panels[i]->Layout();
        }
    }
    PlacePlaceholders();
    update();
}

void TKorvoPortPanel::UpdateDevicePanels() {
    for (auto& row : FRows)
        for (auto& panel : row)
            panel->UpdateState();
}

// The cast holds because RebuildRows puts just hard panels in this row.
void TKorvoPortPanel::RebuildHardDeviceProjects() {
    for (auto& panel : FRows[ePanelRow_Hard])
        static_cast<TDeviceLinkPanel_Hard*>(panel.get())->RebuildProjects();
}

// Lets go of the devices while the widgets live on. From then on the picture handlers return at
// their test for a link, and code that uses FPort finds it null.
void TKorvoPortPanel::ReleaseLinks() {
    for (auto& row : FRows)
        for (auto& panel : row)
            panel->ReleaseLink();
    FPort = nullptr;
}

// Answers 0 during a rebuild, so that callers looping over the panels do not meet a row that is
// partly filled.
int TKorvoPortPanel::DevicePanelCount(int ARow) const {
    return FRebuilding ? 0 : int(FRows[std::clamp(ARow, 0, 2)].size());
}

TDeviceLinkPanel* TKorvoPortPanel::DevicePanel(int ARow, int AIndex) const {
    if (AIndex < 0 || AIndex >= DevicePanelCount(ARow)) return nullptr;
    return FRows[ARow][size_t(AIndex)].get();
}

// Compares the link objects themselves, not names, as two devices can have the same name. Null
// means the link has no panel in the row, or that a rebuild is under way.
TDeviceLinkPanel* TKorvoPortPanel::FindDevicePanel(int ARow, const IDeviceLink* ALink) const {
    for (int i = 0; i < DevicePanelCount(ARow); ++i)
        if (FRows[ARow][size_t(i)]->Link().Get() == ALink) return FRows[ARow][size_t(i)].get();
    return nullptr;
}

// A drop is taken by the virtual port, for a hard device that comes from a JTAG port. A device
// already on the virtual port is refused, so it cannot be copied onto its own list.
bool TKorvoPortPanel::AcceptsDrop(const InterfacePtr<IDeviceLink>& ALink) const {
    InterfacePtr<IDeviceLink_Hard> hard;
    if (PortKind() != eKorvoPortKind_Virtual || !Supports(ALink, hard)) return false;
    IKorvoPort_Internal* source = hard->GetKorvoPort();
    return source && source->GetPortKind() == eKorvoPortKind_JTag;
}

void TKorvoPortPanel::DropDevice(const InterfacePtr<IDeviceLink>& ALink) {
    // Checked again here, because dropEvent passes the dragged link on without a test of its own.
    if (!AcceptsDrop(ALink)) return;
    const QString name = ALink->GetDeviceName();
    if (ConfirmNoYes(QStringLiteral("Do you wish to add '") + name + QStringLiteral("' to virtual port?")))
        FForm->RunCommand(TKorvoWorkbenchForm::eCommand_AddHardDeviceCopyToVirtualPort, name);
}

// Both tests are needed: the format shows that the drag comes from a device panel, and AcceptsDrop
// judges the device. When the enter event is not accepted, Qt does not deliver the drop.
void TKorvoPortPanel::dragEnterEvent(QDragEnterEvent* AEvent) {
    if (AEvent->mimeData()->hasFormat(cDragFormat) && AcceptsDrop(FForm->DraggedDevice()))
        AEvent->acceptProposedAction();
}

void TKorvoPortPanel::dropEvent(QDropEvent* AEvent) {
    DropDevice(FForm->DraggedDevice());
    AEvent->acceptProposedAction();
}

void TKorvoPortPanel::resizeEvent(QResizeEvent* AEvent) {
    QWidget::resizeEvent(AEvent);
    PlacePlaceholders();
}

void TKorvoPortPanel::mousePressEvent(QMouseEvent* AEvent) {
    QWidget::mousePressEvent(AEvent);
    if (!AnyFlowRunning()) FForm->PortPanelClick(this);
}

void TKorvoPortPanel::contextMenuEvent(QContextMenuEvent* AEvent) {
    FForm->PortPanelContextPopup(this);
    // Keeps the request from going on to the parent widget as well.
    AEvent->accept();
}

namespace {

// The highlight's three nested steps, each 1 pixel inside the previous one, blending from
// the button face to the button face lightened by 15.
QColor HighlightStep(const QColor& AFace, int AStep) {
    // Step 3 reaches the full lightening: a channel of 240 gives 245, 250 and 255. Shifted stops
    // at 255, so on a face that is nearly white the steps lie closer together.
    const QColor light = Shifted(AFace, 15);
    const double t = double(AStep) / 3.0;
    return QColor(int(AFace.red() + (light.red() - AFace.red()) * t),
                  int(AFace.green() + (light.green() - AFace.green()) * t),
                  int(AFace.blue() + (light.blue() - AFace.blue()) * t));
}

} // namespace

// Joins the picture and the buttons that are showing, in the port panel's coordinates, and widens
// the result by half the space left of the picture. In a panel 150 wide the picture starts at 35,
// so 17 pixels are added on each side and the 80 become 114.
QRect TKorvoPortPanel::SoftHighlightArea(const TDeviceLinkPanel_Soft* APanel) const {
    QRect buttons = APanel->Button_Picture->geometry();
    if (APanel->Button_Compile->isVisible()) buttons |= APanel->Button_Compile->geometry();
    if (APanel->Button_Download->isVisible()) buttons |= APanel->Button_Download->geometry();
    const int half = buttons.left() / 2;
    return QRect(APanel->mapTo(this, buttons.topLeft()), buttons.size()).adjusted(-half, 0, half, 0);
}

TKorvoPortPanel::THighlight TKorvoPortPanel::SelectionHighlight() const {
    THighlight highlight;
    const auto hard = FForm->GetFocusedHardDevice();
    // The highlight tells which of several hard devices is focused, so with fewer than two there
    // is none. The empty rectangle returned here makes PaintSelection stop.
    if (!hard || FForm->GetVisibleHardDeviceCount() < 2) return highlight;
    TDeviceLinkPanel* panel = FindDevicePanel(ePanelRow_Hard, hard.Get());
    if (!panel) return highlight;
    // The button's position is relative to its device panel, while painting happens in the port
    // panel's coordinates.
    const QRect picture(panel->mapTo(this, panel->Button_Picture->pos()), panel->Button_Picture->size());
    highlight.Hard = picture.adjusted(-13, -13, 13, 13);
    // The soft devices the hard device hosts, first and last in chain order.
    const TDeviceLinkPanel_Soft* first = nullptr;
    const TDeviceLinkPanel_Soft* last = nullptr;
    for (const auto& device : FRows[ePanelRow_Soft]) {
        InterfacePtr<IDeviceLink_Soft> soft;
        // Soft devices hosted by another hard device are passed over; the host is compared by
        // identity.
        if (!Supports(device->Link(), soft) || soft->GetHostDevice().Get() != hard.Get()) continue;
        const auto* softPanel = static_cast<const TDeviceLinkPanel_Soft*>(device.get());
        if (!first) first = softPanel;
        last = softPanel;
    }
    if (!first) {
        // With no soft devices to join to, the area grows by 10 more on each side, so the 96 pixel
        // picture gets a frame of 142, with square corners and no bridge.
        highlight.Hard = highlight.Hard.adjusted(-10, -10, 10, 10);
        highlight.Rounded = false;
        return highlight;
    }
    // The first and last areas are enough: the union of two rectangles also covers the panels that
    // lie between them.
    const QRect joined = SoftHighlightArea(first) | SoftHighlightArea(last);
    // Taken together, the steps move the left and right edges out by 3, the top up by 33 and the
    // bottom down by 13. The extra height at the top reaches towards the hard device above.
    highlight.Soft = joined.adjusted(10, -10, -10, 10).translated(0, -10).adjusted(-13, -13, 13, 13);
    return highlight;
}

void TKorvoPortPanel::PaintSelection(QPainter& APainter) {
    const THighlight highlight = SelectionHighlight();
    if (highlight.Hard.isEmpty()) return;
    const QColor face = ButtonFace(this);
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing);
    APainter.setPen(Qt::NoPen);
    QRect hard = highlight.Hard;
    QRect soft = highlight.Soft;
    // Painted from the outside in: each step covers the one before except for a rim of 1 pixel,
    // which makes the edge look graded.
    for (int k = 1; k <= 3; ++k) {
        APainter.setBrush(HighlightStep(face, k));
        if (!highlight.Rounded) {
            APainter.drawRect(hard);
        } else {
            // The radius shrinks with the rectangle, 32, 31 and 30 before halving, so the nested
            // corners stay about parallel.
            const int radius = 33 - k;
            APainter.drawRoundedRect(hard, radius / 2.0, radius / 2.0);
            if (!soft.isEmpty()) {
                APainter.drawRoundedRect(soft, radius / 2.0, radius / 2.0);
                // The bridge between the two areas: from where the hard area's lower corners
                // begin to round to where the soft area's upper corners do.
                const int r = radius / 2;
                const QPolygon bridge{
                    QPoint(hard.left() + r, hard.bottom() - r), QPoint(hard.right() - r, hard.bottom() - r),
                    QPoint(soft.right() - r, soft.top() + r), QPoint(soft.left() + r, soft.top() + r)};
                APainter.drawPolygon(bridge);
            }
        }
        hard.adjust(1, 1, -1, -1);
        soft.adjust(1, 1, -1, -1);
    }
    APainter.restore();
    // Painted after the highlight, so that the fill does not cover it.
    PaintChainConnector(APainter);
}

void TKorvoPortPanel::PaintChainConnector(QPainter& APainter) {
    InterfacePtr<IDeviceLink_Hard> hard;
    // The connector stands for a build that can reach the device, so it needs a flow, a project
    // and a link that says it can build.
    if (!Supports(FForm->GetFocusedHardDevice(), hard) || !hard->ProcessFlow() || !hard->GetProject() ||
        !hard->GetCanBuild())
        return;
    auto* panel = static_cast<TDeviceLinkPanel_Hard*>(FindDevicePanel(ePanelRow_Hard, hard.Get()));
    if (!panel) return;
    const QRect strip(panel->mapTo(this, panel->Panel_FlowControls->pos()),
                      panel->Panel_FlowControls->size());
    const QRect picture(panel->mapTo(this, panel->Button_Picture->pos()), panel->Button_Picture->size());
    // From the flow strip's right end down and back to the picture's top-right corner:
    // what the strip builds is what the device is loaded with.
    const QPoint start(strip.right() - 4, strip.top() + 12);
    const QPoint turn(strip.right() - 4, picture.top());
    const QPoint end(picture.right() + 1, picture.top());
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing);
    APainter.setPen(QPen(QColor(90, 90, 90), 2));
    APainter.drawLine(start, turn);
    // The line ends 6 pixels short of the tip, inside the arrowhead, as a pen 2 pixels wide would
    // otherwise blunt the point.
    APainter.drawLine(turn, end + QPoint(6, 0));
    APainter.setBrush(QColor(90, 90, 90));
    APainter.drawPolygon(QPolygon{end, end + QPoint(7, -4), end + QPoint(7, 4)});
    APainter.restore();
}

void TKorvoPortPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor face = ButtonFace(this);
    const QColor shadow = palette().color(QPalette::Dark);
    painter.setPen(QPen(shadow, 1));
    painter.setBrush(face);
    // Two framed boxes: the upper one behind the boards, the lower one behind the hard and soft
    // rows. The - 1 is there because a rectangle drawn with a 1 pixel pen covers one pixel more
    // than its size, and the right edge would fall outside the widget.
    painter.drawRect(QRect(0, 1, width() - 1, 119 - 1));
    painter.drawRect(QRect(0, 124, width() - 1, 464 - 1));
    // Comes after the boxes, which would cover it, and before the chain lines, which run across
    // it. Just the port that has the form's focus shows a highlight.
    if (FPort && FForm->GetFocusedPort() == FPort) PaintSelection(painter);
    const bool connected = ConnectedJTagPort();
    for (int row = 0; row < 3; ++row) {
        // An empty row has no chain; its placeholder label sits at the same height as the line
        // would.
        if (FRows[row].empty()) continue;
        const int y = RowGeometry(row).Top + RowGeometry(row).PlaceholderCentre;
        const int left = 13 + 8;
        const int right = width() - 13 - 8;
        // A live chain is black. Without a connection the line is just 20 darker than the face,
        // and the end marks below are left out.
        painter.setPen(QPen(connected ? QColor(Qt::black) : Shifted(face, -20), 2));
        painter.drawLine(left, y, right, y);
        if (!connected) continue;
        // The chain's ends: data goes in at TDI on the left and comes out at TDO on the right.
        QFont font(QStringLiteral("Arial"), 7);
        font.setBold(true);
        painter.setFont(font);
        for (const auto& [x, text] :
             {std::pair{8, QStringLiteral("TDI")}, std::pair{width() - 8 - 26, QStringLiteral("TDO")}}) {
            // The mark is 15 pixels high and starts 7 above the line, so the line meets its middle
            // row.
            const QRect end(x, y - 7, 26, 15);
            painter.setPen(Qt::black);
            painter.setBrush(QColor(255, 255, 225));
            painter.drawRect(end.adjusted(0, 0, -1, -1));
            painter.drawText(end, Qt::AlignCenter, text);
        }
    }
    if (const QString text = SoftChainMessage(); !text.isEmpty()) {
        painter.setPen(cRed);
        painter.setFont(Label_NoSoftDevices->font());
        // Starts 4 pixels below where the empty row message would end, using that label's font and
        // height, so the text keeps its place if the font changes.
        const int top = RowGeometry(ePanelRow_Soft).Top + RowGeometry(ePanelRow_Soft).PlaceholderCentre +
                        Label_NoSoftDevices->height() / 2 + 4;
        painter.drawText(QRect(0, top, width(), Label_NoSoftDevices->height()), Qt::AlignCenter, text);
    }
}

} // namespace gatecraft
