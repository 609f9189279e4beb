/*
 * Shows a map of PCB components, schematic components, FPGA projects and soft processors in four
 * columns, joined by lines that are green when a link is up to date and red otherwise. Build makes
 * one panel for each entry of the document's lists, FormResize places them, and Lines derives the
 * line ends from the button positions for painting, masking, hints and clicks. Clicks start
 * document actions through RunUpdate or RunSynchronizer, which rebuild the panels afterwards.
 * During an action the document can call UpdateView through the View object, and the map then
 * shows just the current link as an arrow.
 */
#include "atlasdesk/fpga/Form_FPGAWorkspace.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPushButton>
#include <QScrollBar>
#include <QSvgGenerator>
#include <QToolButton>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/fpga/ComponentLinks.h"
#include "atlasdesk/fpga/FPGAWorkspaceDocument.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

// The height one panel needs: TSelectPanel::LayOut places its last text line from 125 to 139
// within it. FormResize multiplies it by the longest column to decide whether to scroll.
constexpr int cRowHeight = 145;
constexpr int cGroupGap = 8;
const QColor cGreen(0x69, 0xCB, 0x2E);
const QColor cRed(0xFF, 0x00, 0x00);
const QColor cShadowTarget(0xEC, 0xE9, 0xD8);
const QString cUpToDate = QStringLiteral("Link is up to date.  No action required.");

// A picture of the kind: a chip for components, a sheet for projects, with the text in its
// bottom 20 pixels.
QPixmap Picture(int Width, int Height, bool Chip, const QString& Text) {
    // The fixed shapes suit a height of 98, where the text band starts at 78: the chip body ends
    // near 61 and the sheet near 74, so neither runs into the text.
    QPixmap pixmap(Width, Height);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (Chip) {
        const QRect body((Width - 56) / 2, 5, 56, 56);
        painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 2));
        // The pin lines are drawn right across the chip in both directions, and the body filled
        // over them afterwards leaves just short stubs at the edges. Filling first would show a
        // grid on the chip.
        for (int i = 0; i < 6; ++i) {
            const int at = body.left() + 6 + i * 9;
            painter.drawLine(at, body.top() - 3, at, body.bottom() + 3);
            painter.drawLine(body.left() - 3, body.top() + 6 + i * 9, body.right() + 3,
                             body.top() + 6 + i * 9);
        }
        painter.fillRect(body, QColor(0x30, 0x38, 0x48));
        painter.setPen(Qt::white);
        painter.drawText(body, Qt::AlignCenter, QStringLiteral("FPGA"));
    } else {
        const QRect sheet((Width - 54) / 2, 6, 54, 68);
        painter.setPen(QPen(QColor(0x50, 0x60, 0x80), 1));
        painter.setBrush(QColor(0xF4, 0xF6, 0xFA));
        painter.drawRect(sheet);
        for (int i = 0; i < 6; ++i)
            painter.drawLine(sheet.left() + 8, sheet.top() + 12 + i * 9, sheet.right() - 8,
                             sheet.top() + 12 + i * 9);
    }
    painter.setPen(Qt::black);
    painter.setFont(QFont(QStringLiteral("Arial"), 8));
    painter.drawText(QRect(0, Height - 20, Width, 20), Qt::AlignCenter, Text);
    return pixmap;
}

// A missing link counts as out of date: green needs a link that is both valid and up to date.
QColor LineColour(IWorkspaceLink* Link) {
    return Link && Link->GetValid() && Link->GetUpToDate() ? cGreen : cRed;
}

// Darkens each channel to a fifth and then moves it three quarters of the way towards the target
// colour. For the red channel of cGreen, 105 becomes 21, and 21 + 75 * (236 - 21) / 100 gives 182.
// The integer divisions round down.
QColor ShadowOf(const QColor& Colour) {
    const auto channel = [](int C, int Target) {
        const int dark = C * 2 / 10;
        return dark + 75 * (Target - dark) / 100;
    };
    return QColor(channel(Colour.red(), cShadowTarget.red()), channel(Colour.green(), cShadowTarget.green()),
                  channel(Colour.blue(), cShadowTarget.blue()));
}

// Measures the vertical distance to the line, not the shortest one, and allows 5 pixels beyond
// either end. For a line from 0,0 to 100,50 the height at x 40 is 20, so 40,30 hits with a
// distance of 10 and 40,33 misses with 13. The huge slope keeps a zero width out of the division.
bool HitsLine(const QPoint& At, const QPoint& A, const QPoint& B) {
    if (At.x() < std::min(A.x(), B.x()) - 5 || At.x() > std::max(A.x(), B.x()) + 5) return false;
    const double slope = A.x() == B.x() ? 1e25 : double(B.y() - A.y()) / double(B.x() - A.x());
    const double y = A.y() + slope * (At.x() - A.x());
    return std::abs(At.y() - y) < 12;
}

// The outline of one line for the panel's mask. It is slightly generous on purpose: PaintLines
// uses a pen of 2 where this is 3 wide, and its end circles of radius 4 plus half the pen just
// fill the radius of 5. Thicker painting needs a wider band here, or the mask cuts it off.
QPainterPath Band(const QPoint& A, const QPoint& B) {
    QPainterPath line;
    line.moveTo(A);
    line.lineTo(B);
    QPainterPathStroker stroker;
    stroker.setWidth(3);
    QPainterPath band = stroker.createStroke(line);
    band.addEllipse(QPointF(A), 5, 5);
    band.addEllipse(QPointF(B), 5, 5);
    return band;
}

// Computes the outline in steps along and across the line and then turns it into place. From 0,0
// to 100,0 with one head, the shaft runs from 0 to 83 with a half width of 2, the head widens to
// 7.5, rounded to 8, and its tip is at 100,0. With two heads the outline starts at the tip at 0
// instead.
QPolygon Arrow(const QPoint& From, const QPoint& To, bool BothEnds) {
    const double dx = To.x() - From.x(), dy = To.y() - From.y();
    const double length = std::hypot(dx, dy);
    // A line shorter than the head has no room for an arrow and gives an empty polygon; this also
    // keeps a length of zero out of the divisions below.
    if (length < 17) return QPolygon();
    const double ux = dx / length, uy = dy / length, nx = -uy, ny = ux;
    const auto at = [&](double Along, double Across) {
        return QPoint(int(std::lround(From.x() + ux * Along + nx * Across)),
                      int(std::lround(From.y() + uy * Along + ny * Across)));
    };
    const double head = 17;
    const double start = BothEnds ? head : 0;
    QPolygon arrow;
    if (BothEnds)
        arrow << at(0, 0) << at(head, 7.5) << at(head, 2);
    else
        arrow << at(0, 2);
    arrow << at(length - head, 2) << at(length - head, 7.5) << at(length, 0) << at(length - head, -7.5)
          << at(length - head, -2);
    if (BothEnds)
        arrow << at(head, -2) << at(head, -7.5);
    else
        arrow << at(start, -2);
    return arrow;
}

QFrame* ColumnFrame(QWidget* Parent, const char* Name) {
    auto* frame = new QFrame(Parent);
    frame->setObjectName(QLatin1String(Name));
    return frame;
}

QLabel* EmptyLabel(QWidget* Parent, const char* Name, const QString& Text) {
    auto* label = new QLabel(Text, Parent);
    label->setObjectName(QLatin1String(Name));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The view object given to the document for its callbacks. It is separate from the form so that
// the document may hold on to it longer than the form exists; with the form pointer cleared,
// UpdateView does nothing.
class TMapView : public TInterfacedObject<IFPGAWorkspaceView> {
public:
    explicit TMapView(TFPGAWorkspaceForm* AForm)
        : FForm(AForm) {}
    void UpdateView() override {
        if (FForm) FForm->UpdateView();
    }
    InterfacePtr<IInterface> GetForm() override { return nullptr; }
    QPointer<TFPGAWorkspaceForm> FForm;
};

} // namespace

// ---- panels

TSelectPanel::TSelectPanel(QWidget* Parent, int32_t AIndex, const QString& ACaption, const QPixmap& Picture)
    : QFrame(Parent)
    , Index(AIndex)
    , Caption(new QLabel(ACaption, this))
    , Button(new QToolButton(this)) {
    QFont bold = Caption->font();
    bold.setBold(true);
    Caption->setFont(bold);
    Caption->setAlignment(Qt::AlignCenter);
    Caption->setObjectName(QStringLiteral("Caption"));
    Button->setIcon(QIcon(Picture));
    Button->setIconSize(Picture.size());
    // Six pixels more than the picture leave room for the border that Highlight draws.
    Button->setFixedSize(Picture.size() + QSize(6, 6));
    Button->setAutoRaise(true);
    Button->setObjectName(QStringLiteral("Button"));
}

// Enables the button and shows the caption again, because UpdateView first switches every panel
// off while an action runs and then picks out the two ends of the current link.
void TSelectPanel::Highlight() {
    Highlighted = true;
    Button->setEnabled(true);
    Caption->setVisible(true);
    Button->setStyleSheet(QStringLiteral("QToolButton { border: 2px solid #6f9dd9; background: #d7e6fa; }"));
}

// Removes the frame but leaves the enabled state alone; that belongs to SetActive.
void TSelectPanel::Unhighlight() {
    Highlighted = false;
    Button->setStyleSheet(QString());
}

void TSelectPanel::SetActive(bool Active) {
    Button->setEnabled(Active);
    Caption->setVisible(Active);
}

// Centres a block of cRowHeight in the panel, whatever height LayOutColumn gave it. In a panel 185
// high the block starts at 20, the caption at 30 and the button at 45. A button wider than the
// panel is held at 2 from the left. Second exists just for FPGA projects, where it names the
// configuration.
void TSelectPanel::LayOut() {
    const int h = height(), w = width(), top = (h - cRowHeight) / 2;
    Caption->setGeometry(2, top + 10, w - 4, 14);
    Button->move(std::max(2, (w - Button->width()) / 2), top + 25);
    if (Second) Second->setGeometry(2, top + 125, w - 4, 14);
}

// Lies over the columns and is cut to the shape of the lines by the mask from RefreshLines. Mouse
// events outside the mask go to the buttons beneath. Mouse tracking is needed because hints must
// appear without a pressed button.
TTransparentLinePanel::TTransparentLinePanel(TFPGAWorkspaceForm* AForm, QWidget* Parent)
    : QWidget(Parent)
    , FForm(AForm) {
    setObjectName(QStringLiteral("LinePanel"));
    setMouseTracking(true);
}

void TTransparentLinePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    FForm->PaintLines(painter, QPoint());
}

void TTransparentLinePanel::mouseMoveEvent(QMouseEvent* Event) {
    FForm->OnMouseMove(Event->pos());
}

void TTransparentLinePanel::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton) FForm->OnMouseDown(Event->pos());
}

// Leaving the mask sends no further move events, so the hint has to be hidden here.
void TTransparentLinePanel::leaveEvent(QEvent*) {
    FForm->HintWindow->hide();
}

// ---- the form

TFPGAWorkspaceForm::TFPGAWorkspaceForm(QWidget* Owner, const InterfacePtr<IFPGAWorkspaceDocument>& ADocument)
    : TServerDialog(Owner, true)
    , Document(ADocument)
    , View(new TMapView(this)) {
    setObjectName(QStringLiteral("FPGAWorkspaceForm"));
    setWindowTitle(QStringLiteral("FPGA Workspace Map"));
    resize(900, 560);
    FClickTimer.setSingleShot(true);
    connect(&FClickTimer, &QTimer::timeout, this, [this] {
        // The pending action is taken out and cleared before it runs. It may open a menu or a
        // dialog with its own event loop, and a click stored meanwhile would be lost if the field
        // were cleared afterwards.
        const std::function<void()> action = std::move(FPendingClick);
        FPendingClick = nullptr;
        if (action) action();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel_Main = new QWidget(this);
    Panel_Main->setObjectName(QStringLiteral("Panel_Main"));
    Panel_Main->setAutoFillBackground(true);
    auto* main = new QVBoxLayout(Panel_Main);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    Panel_Header = new QWidget(Panel_Main);
    Panel_Header->setObjectName(QStringLiteral("Panel_Header"));
    Panel_Header->setFixedHeight(26);
    QFont title = font();
    title.setBold(true);
    title.setPointSize(title.pointSize() + 1);
    const auto titleLabel = [&](const char* Name, const char* Text) {
        auto* label = new QLabel(QLatin1String(Text), Panel_Header);
        label->setObjectName(QLatin1String(Name));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(title);
        return label;
    };
    Label_PCBTitle = titleLabel("Label_PCBTitle", "PCB Projects");
    Label_FPGATitle = titleLabel("Label_FPGATitle", "FPGA Projects");
    Label_DevicesTitle = titleLabel("Label_DevicesTitle", "Soft Processors");
    Panel_Bottom = new QWidget(Panel_Main);
    Panel_Bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    Panel_Projects = new QWidget(Panel_Bottom);
    Panel_Projects->setObjectName(QStringLiteral("Panel_Projects"));
    Scroll_Main = new QScrollBar(Qt::Vertical, Panel_Bottom);
    Scroll_Main->setObjectName(QStringLiteral("Scroll_Main"));
    Scroll_Main->hide();
    connect(Scroll_Main, &QScrollBar::valueChanged, this,
            [this](int Position) { Scroll_MainChange(Position); });
    Panel_PCB = ColumnFrame(Panel_Projects, "Panel_PCB");
    Panel_Sch = ColumnFrame(Panel_Projects, "Panel_Sch");
    Panel_FPGA = ColumnFrame(Panel_Projects, "Panel_FPGA");
    Panel_Devices = ColumnFrame(Panel_Projects, "Panel_Devices");
    Label_NoPCB = EmptyLabel(Panel_PCB, "Label_NoPCB", QStringLiteral("No FPGAs in\r\nPCB Documents"));
    Label_NoSch = EmptyLabel(Panel_Sch, "Label_NoSch", QStringLiteral("No FPGAs in \r\nSch Documents"));
    Label_NoFPGA = EmptyLabel(Panel_FPGA, "Label_NoFPGA", QStringLiteral("No FPGA\r\nProjects"));
    Label_NoDev = EmptyLabel(Panel_Devices, "Label_NoDev", QStringLiteral("No Soft\r\nProcessors"));
    // A sibling of Panel_Projects, so it does not scroll with the columns; its lines are
    // recomputed for each scroll position instead.
    LinePanel = new TTransparentLinePanel(this, Panel_Bottom);
    // The columns are not in a Qt layout, so the resize events of this panel are what drives
    // FormResize.
    Panel_Bottom->installEventFilter(this);
    main->addWidget(Panel_Header);
    main->addWidget(Panel_Bottom, 1);
    layout->addWidget(Panel_Main, 1);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_ButtonBar"));
    auto* buttons = new QHBoxLayout(bar);
    Label_Status = new QLabel(bar);
    Label_Status->setObjectName(QStringLiteral("Label_Status"));
    checkShowECO = new QCheckBox(QStringLiteral("Show ECOs"), bar);
    checkShowECO->setObjectName(QStringLiteral("checkShowECO"));
    checkShowECO->setChecked(true);
    connect(checkShowECO, &QCheckBox::clicked, this, [this] { checkShowECOClick(); });
    Menu_CopyToClip = new QPushButton(QStringLiteral("Copy To Clipboard"), bar);
    Menu_CopyToClip->setObjectName(QStringLiteral("Menu_CopyToClip"));
    connect(Menu_CopyToClip, &QPushButton::clicked, this, [this] { CopyToClip(); });
    btnClose = new QPushButton(QStringLiteral("Close"), bar);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, [this] { done(mrOk); });
    buttons->addWidget(Label_Status, 1);
    buttons->addWidget(checkShowECO);
    buttons->addWidget(Menu_CopyToClip);
    buttons->addWidget(btnClose);
    layout->addWidget(bar);
    HintWindow = new QLabel(this);
    HintWindow->setObjectName(QStringLiteral("HintWindow"));
    HintWindow->setWordWrap(true);
    HintWindow->setFixedWidth(200);
    HintWindow->setStyleSheet(
        QStringLiteral("QLabel { background: #ffffe1; border: 1px solid #767676; padding: 2px; }"));
    HintWindow->hide();
    // The check box reacts to clicks, and setChecked is not a click. This call gives the document
    // the initial setting.
    checkShowECOClick();
}

TFPGAWorkspaceForm::~TFPGAWorkspaceForm() {
    // The view may still be held by others. Its QPointer would clear only once the base class
    // destructors run, so it is cleared here before any member of the form goes away.
    if (auto* view = static_cast<TMapView*>(View.Get())) view->FForm = nullptr;
}

// Panels go before groups. A grouped panel is a child of its group frame, so deleting the frame
// first would delete the panel too and leave a dangling pointer for the second delete.
void TFPGAWorkspaceForm::ClearPanels() {
    for (auto* list : {&FPGAPanels, &SchPanels, &PCBPanels, &DevicePanels}) {
        for (TSelectPanel* panel : *list)
            delete panel;
        list->clear();
    }
    for (auto* list : {&PCBGroups, &SchGroups}) {
        for (QFrame* group : *list)
            delete group;
        list->clear();
    }
    FPCBGroupOf.clear();
    FSchGroupOf.clear();
}

// Recreates all panels from the document's current lists. A panel's position in its vector equals
// its index in the document, and Lines, UpdateView and the click handlers depend on that. After
// anything that changes the document's lists, Build has to run again before those indexes are
// used.
void TFPGAWorkspaceForm::Build() {
    ClearPanels();
    IFPGAWorkspaceDocument& d = *Document;
    for (int32_t k = 0; k < d.GetFPGAProjectCount(); ++k) {
        auto* panel = new TSelectPanel(Panel_FPGA, k, d.GetFPGAProject(k)->GetProjectFileName(),
                                       Picture(98, 98, false, QString()));
        TConfiguration* configuration = d.GetFPGAConfiguration(k);
        panel->Second = new QLabel(
            configuration ? configuration->Name : QStringLiteral("No linked configuration"), panel);
        panel->Second->setAlignment(Qt::AlignCenter);
        connect(panel->Button, &QToolButton::clicked, this,
                [this, k] { PanelButtonClicked([this, k] { FPGAPanelClick(k); }); });
        panel->OnDoubleClick = [this, k] { Document->NavigateToFPGAProject(k); };
        FPGAPanels.push_back(panel);
    }
    for (int32_t s = 0; s < d.GetSoftDeviceCount(); ++s) {
        TPart* device = d.GetSoftDevice(s);
        auto* panel = new TSelectPanel(Panel_Devices, s,
                                       device->GetPhysicalDesignator() + QStringLiteral(" - ") +
                                           device->SymbolReference,
                                       Picture(98, 98, true, QString()));
        // Soft processors have nothing to update, so a click merely reports that; a double click
        // navigates as on the other panels.
        connect(panel->Button, &QToolButton::clicked, this, [this] {
            PanelButtonClicked([] { ShowInfo(QStringLiteral("Component is synchronized.")); });
        });
        panel->OnDoubleClick = [this, s] { Document->NavigateToSoftDevice(s); };
        DevicePanels.push_back(panel);
    }
    // Consecutive panels of one document share a group.
    const auto groupOf = [](QFrame* Column, std::vector<QFrame*>& Groups, std::vector<int>& GroupOf,
                            const QString& Key, QString& Last) {
        if (Groups.empty() || !SameText(Key, Last)) {
            auto* group = new QFrame(Column);
            group->setObjectName(QStringLiteral("GroupPanel"));
            group->setStyleSheet(QStringLiteral("QFrame#GroupPanel { border: 1px solid palette(mid); }"));
            Groups.push_back(group);
            Last = Key;
        }
        // Runs parallel to the panel list: entry p is the group of panel p, which LayOutColumn
        // uses to count and place the members.
        GroupOf.push_back(int(Groups.size()) - 1);
        return Groups.back();
    };
    QString last;
    for (int32_t j = 0; j < d.GetSchComponentCount(); ++j) {
        TPart* component = d.GetSchComponent(j);
        TSourceDocument* document = GetComponentOwnerDocument(component);
        QFrame* group =
            groupOf(Panel_Sch, SchGroups, FSchGroupOf, document ? document->FullPath() : QString(), last);
        auto* panel = new TSelectPanel(group, j,
                                       component->LogicalDesignator + QStringLiteral(" - ") +
                                           (document ? document->FileName() : QString()),
                                       Picture(118, 98, true, component->SymbolReference));
        connect(panel->Button, &QToolButton::clicked, this,
                [this, j] { PanelButtonClicked([this, j] { SchPanelClick(j); }); });
        panel->OnDoubleClick = [this, j] { Document->NavigateToSchComponent(j); };
        SchPanels.push_back(panel);
    }
    // Starts the PCB column without a remembered document from the schematic column.
    last.clear();
    QString pcbProject;
    for (int32_t i = 0; i < d.GetPCBComponentCount(); ++i) {
        TPart* component = d.GetPCBComponent(i);
        TSourceDocument* document = component->OwnerDocument;
        QFrame* group =
            groupOf(Panel_PCB, PCBGroups, FPCBGroupOf, document ? document->FullPath() : QString(), last);
        if (document && document->Project()) pcbProject = document->Project()->GetProjectFileName();
        auto* panel = new TSelectPanel(group, i,
                                       component->GetPhysicalDesignator() + QStringLiteral(" - ") +
                                           (document ? document->FileName() : QString()),
                                       Picture(118, 98, true, component->GetKorvoDeviceId()));
        connect(panel->Button, &QToolButton::clicked, this,
                [this, i] { PanelButtonClicked([this, i] { PCBPanelClick(i); }); });
        panel->OnDoubleClick = [this, i] { Document->NavigateToPCBComponent(i); };
        PCBPanels.push_back(panel);
    }
    // With a single group there is one board document, so the title can name its project;
    // otherwise it stays general.
    Label_PCBTitle->setText(PCBGroups.size() == 1 ? pcbProject : QStringLiteral("PCB Projects"));
    for (auto* list : {&FPGAPanels, &SchPanels, &PCBPanels, &DevicePanels})
        for (TSelectPanel* panel : *list) {
            // The filter is how double clicks on the button reach the form. The show call is
            // needed because Qt leaves a child hidden when it is added to a parent that is already
            // visible, as in a rebuild.
            panel->Button->installEventFilter(this);
            panel->show();
        }
    for (auto* list : {&PCBGroups, &SchGroups})
        for (QFrame* group : *list)
            group->show();
    FormResize();
    SetStatus();
}

// Holds the click back for the double-click interval so that a double click can cancel it. A click
// on another button within that time replaces the waiting action and restarts the timer. It also
// means that Build does not delete a button from within that button's own clicked signal.
void TFPGAWorkspaceForm::PanelButtonClicked(std::function<void()> Action) {
    FPendingClick = std::move(Action);
    FClickTimer.start(QApplication::doubleClickInterval());
}

// The first half of a double click has already started the timer, so it is stopped and its action
// dropped before navigating.
void TFPGAWorkspaceForm::PanelButtonDoubleClicked(TSelectPanel* Panel) {
    FClickTimer.stop();
    FPendingClick = nullptr;
    if (Panel->OnDoubleClick) Panel->OnDoubleClick();
}

// The resize is noticed and passed on. The double click is consumed, so the button does not treat
// it as another press that would start the timer again.
bool TFPGAWorkspaceForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == Panel_Bottom && Event->type() == QEvent::Resize) FormResize();
    if (Event->type() == QEvent::MouseButtonDblClick)
        if (auto* panel = dynamic_cast<TSelectPanel*>(Watched->parent()); panel && Watched == panel->Button) {
            PanelButtonDoubleClicked(panel);
            return true;
        }
    return TServerDialog::eventFilter(Watched, Event);
}

// Shares the column height among its panels, directly or through group frames, and then lets each
// panel place its own contents. An empty column is left alone, which also avoids dividing by zero.
void TFPGAWorkspaceForm::LayOutColumn(QFrame* Column, std::vector<TSelectPanel*>& Panels,
                                      const std::vector<QFrame*>& Groups, const std::vector<int>& GroupOf) {
    const int h = Column->height(), w = Column->width();
    const int n = int(Panels.size());
    if (n == 0) return;
    if (Groups.empty()) {
        const int each = (h - 2) / n;
        // The last panel takes the rounding remainder. A height of 584 with four panels gives 145
        // each and 147 for the last.
        for (int p = 0; p < n; ++p)
            Panels[size_t(p)]->setGeometry(1, 1 + p * each, w - 2, p == n - 1 ? h - 2 - p * each : each);
    } else {
        const int g = int(Groups.size());
        // Takes the gaps between the groups off before dividing. With a height of 590, two groups
        // and three panels, each panel gets (590 - 16 + 8) / 3 = 194; a first group of two is 388
        // high, the next starts at 396, and the last one takes the remaining 194.
        const int each = (h - cGroupGap * g + cGroupGap) / n;
        int top = 0;
        for (int k = 0; k < g; ++k) {
            const int members = int(std::count(GroupOf.begin(), GroupOf.end(), k));
            const int height = k == g - 1 ? h - top : members * each;
            Groups[size_t(k)]->setGeometry(0, top, w, height);
            int inner = 0;
            for (int p = 0; p < n; ++p)
                if (GroupOf[size_t(p)] == k) {
                    const int ph = height / std::max(1, members);
                    // Panel coordinates are relative to the group frame, so counting starts afresh
                    // in each group. One pixel on each side keeps the frame's border visible.
                    Panels[size_t(p)]->setGeometry(1, 1 + inner * ph, w - 2, ph - 2);
                    ++inner;
                }
            top += height + cGroupGap;
        }
    }
    for (TSelectPanel* panel : Panels)
        panel->LayOut();
}

// Works from the outside in: scroll range, column panel, columns, panels, and the lines last,
// because their ends are read from the final button positions. Five panels in the longest column
// need 725; with 500 visible, the scroll range is 225.
void TFPGAWorkspaceForm::FormResize() {
    const int counts =
        int(std::max({FPGAPanels.size(), SchPanels.size(), PCBPanels.size(), DevicePanels.size()}));
    const int needed = cRowHeight * counts;
    const int visible = Panel_Bottom->height(), width = Panel_Bottom->width();
    if (visible < needed) {
        Scroll_Main->setGeometry(width - Scroll_Main->sizeHint().width(), 0, Scroll_Main->sizeHint().width(),
                                 visible);
        Scroll_Main->setSingleStep(cRowHeight);
        Scroll_Main->setPageStep(2 * cRowHeight);
        // Setting the maximum comes before reading the value below, since Qt pulls the value back
        // into the new range when the window has grown.
        Scroll_Main->setMaximum(needed - visible);
        Scroll_Main->show();
        Panel_Projects->setGeometry(0, -Scroll_Main->value(), width - Scroll_Main->width(), needed);
    } else {
        Scroll_Main->hide();
        // Returns to the top, so that no old offset remains when the bar is needed again.
        Scroll_Main->setValue(0);
        Panel_Projects->setGeometry(0, 0, width, visible);
    }
    const int q = Panel_Projects->width() / 4, h = Panel_Projects->height();
    Panel_PCB->setGeometry(0, 0, q, h);
    Panel_Sch->setGeometry(q, 0, q, h);
    Panel_FPGA->setGeometry(2 * q, 0, q, h);
    Panel_Devices->setGeometry(3 * q, 0, q, h);
    // The first title spans two columns, PCB and schematic, because both belong to the PCB
    // projects.
    Label_PCBTitle->setGeometry(0, 0, 2 * q, Panel_Header->height());
    Label_FPGATitle->setGeometry(2 * q, 0, q, Panel_Header->height());
    Label_DevicesTitle->setGeometry(3 * q, 0, q, Panel_Header->height());
    const struct {
        QFrame* Column;
        QLabel* Empty;
        bool Border;
        std::vector<TSelectPanel*>* Panels;
    } columns[] = {{Panel_PCB, Label_NoPCB, true, &PCBPanels},
                   {Panel_Sch, Label_NoSch, true, &SchPanels},
                   {Panel_FPGA, Label_NoFPGA, false, &FPGAPanels},
                   {Panel_Devices, Label_NoDev, false, &DevicePanels}};
    for (const auto& c : columns) {
        const bool empty = c.Panels->empty();
        c.Empty->setVisible(empty);
        // The column is shifted up by the scroll position, so that amount is added to keep the
        // text in the middle of the visible part. The 40 is the label's own height.
        c.Empty->setGeometry(
            0, std::max(0, (visible - 40) / 2 + Scroll_Main->value() * int(Scroll_Main->isVisible())),
            c.Column->width(), 40);
        // The box is for empty PCB and schematic columns alone; once filled, their group frames
        // supply the borders.
        c.Column->setFrameShape(empty && c.Border ? QFrame::Box : QFrame::NoFrame);
    }
    LayOutColumn(Panel_PCB, PCBPanels, PCBGroups, FPCBGroupOf);
    LayOutColumn(Panel_Sch, SchPanels, SchGroups, FSchGroupOf);
    LayOutColumn(Panel_FPGA, FPGAPanels, {}, {});
    LayOutColumn(Panel_Devices, DevicePanels, {}, {});
    // Leaves the scroll bar uncovered and goes on top of the columns, so that the lines cross the
    // panels visibly.
    LinePanel->setGeometry(0, 0, Scroll_Main->isVisible() ? width - Scroll_Main->width() : width, visible);
    LinePanel->raise();
    RefreshLines();
}

// A positive inset moves the point into the button, a negative one stops short of it. QRect::right
// is one pixel inside the edge, hence the 1: a button at 40 with width 124 has its edge at 164,
// and an inset of 5 gives 159. The height is the middle of the button.
QPoint TFPGAWorkspaceForm::ButtonPoint(const TSelectPanel* Panel, bool Right, int Inset) const {
    const QRect button(Panel->Button->mapTo(Panel_Bottom, QPoint()), Panel->Button->size());
    const int x = Right ? button.right() + 1 - Inset : button.left() + Inset;
    return LinePanel->mapFrom(Panel_Bottom, QPoint(x, button.center().y()));
}

// Computes the lines anew from the current button positions on each call, so there is no stored
// copy to go stale after scrolling or resizing. From is always in the column further left. Links
// without a panel for their target are left out, and each returned line has a link that is not
// null.
std::vector<TFPGAWorkspaceForm::TLine> TFPGAWorkspaceForm::Lines() const {
    std::vector<TLine> lines;
    const auto add = [&](TSelectPanel* From, TSelectPanel* To, size_t FromCount, size_t ToCount,
                         bool FromRight, int FromInset, int ToInset,
                         const InterfacePtr<IWorkspaceLink>& Link) {
        TLine line{ButtonPoint(From, FromRight, FromInset), ButtonPoint(To, false, ToInset), Link,
                   LineColour(Link.Get())};
        // Panels with the same index in columns of equal length stand side by side, but group gaps
        // and rounding can put them a few pixels apart. Taking over the height makes the line
        // exactly level.
        if (From->Index == To->Index && FromCount == ToCount) line.To.setY(line.From.y());
        lines.push_back(line);
    };
    for (TSelectPanel* pcb : PCBPanels) {
        InterfacePtr<IWorkspaceLink> link;
        Document->GetPCBComponentLink(pcb->Index, link);
        if (link && link->GetTargetIndex() >= 0 && size_t(link->GetTargetIndex()) < SchPanels.size())
            add(pcb, SchPanels[size_t(link->GetTargetIndex())], PCBPanels.size(), SchPanels.size(), true, 5,
                10, link);
    }
    for (TSelectPanel* sch : SchPanels) {
        InterfacePtr<IWorkspaceLink> link;
        Document->GetSchComponentFPGALink(sch->Index, link);
        // A negative index needs no test of its own here: converted to size_t it becomes huge and
        // fails the comparison.
        if (link && size_t(link->GetTargetIndex()) < FPGAPanels.size())
            add(sch, FPGAPanels[size_t(link->GetTargetIndex())], SchPanels.size(), FPGAPanels.size(), true,
                10, -5, link);
    }
    for (TSelectPanel* fpga : FPGAPanels)
        for (int32_t l = 0; l < Document->GetFPGAProjectSoftDeviceLinkCount(fpga->Index); ++l) {
            InterfacePtr<IWorkspaceLink> link;
            Document->GetFPGAProjectSoftDeviceLink(fpga->Index, l, link);
            if (link && size_t(link->GetTargetIndex()) < DevicePanels.size())
                add(fpga, DevicePanels[size_t(link->GetTargetIndex())], FPGAPanels.size(),
                    DevicePanels.size(), true, 0, -5, link);
        }
    return lines;
}

// The arrow from the link's source panel to its target panel.
QPolygon TFPGAWorkspaceForm::ArrowOf(const TLine& Line, IWorkspaceLink& Current) const {
    // Lines run from left to right, while links of an odd kind point the other way, as the table
    // in UpdateView shows. Kind 3 goes from an FPGA project to a schematic component, so its arrow
    // starts at Line.To.
    const bool reversed = Current.GetKind() % 2 == 1;
    return Arrow(reversed ? Line.To : Line.From, reversed ? Line.From : Line.To, DoubleArrow);
}

// Must cover what PaintLines draws and follow the same choice: just the arrow while there is a
// current link, otherwise every line with its shadow. Anything painted outside this region is cut
// off.
QRegion TFPGAWorkspaceForm::LineRegion() const {
    QPainterPath shape;
    InterfacePtr<IWorkspaceLink> current;
    Document->GetCurrentLink(current);
    for (const TLine& line : Lines()) {
        if (current) {
            if (line.Link.Get() != current.Get()) continue;
            shape.addPolygon(ArrowOf(line, *current));
            continue;
        }
        shape.addPath(Band(line.From, line.To));
        shape.addPath(Band(line.From + QPoint(5, 5), line.To + QPoint(5, 5)));
    }
    // A line and its shadow overlap. Winding fill keeps the shared area in the region, where
    // odd-even fill would cut it out.
    return QRegion(shape.toFillPolygon().toPolygon(), Qt::WindingFill);
}

// Serves both the line panel, with no offset, and CopyToClip, which paints on the whole window
// area. The painter belongs to the caller, so its state is saved and restored.
void TFPGAWorkspaceForm::PaintLines(QPainter& Painter, const QPoint& Offset) const {
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.translate(Offset);
    InterfacePtr<IWorkspaceLink> current;
    Document->GetCurrentLink(current);
    for (const TLine& line : Lines()) {
        if (current) {
            if (line.Link.Get() != current.Get()) continue;
            Painter.setPen(Qt::NoPen);
            Painter.setBrush(cGreen);
            Painter.drawPolygon(ArrowOf(line, *current));
            continue;
        }
        // The shadow comes first, moved by 5 pixels each way, so the coloured line lies on top of
        // it. LineRegion uses the same shift.
        for (const auto& [colour, shift] :
             {std::pair{ShadowOf(line.Colour), QPoint(5, 5)}, std::pair{line.Colour, QPoint()}}) {
            Painter.setPen(QPen(colour, 2));
            Painter.setBrush(colour);
            Painter.drawLine(line.From + shift, line.To + shift);
            Painter.drawEllipse(QPointF(line.From + shift), 4, 4);
            Painter.drawEllipse(QPointF(line.To + shift), 4, 4);
        }
    }
    Painter.restore();
}

// Has to run after whatever moves a button or changes the current link, because the mask and the
// published line list are snapshots of the positions.
void TFPGAWorkspaceForm::RefreshLines() {
    LinePanel->setMask(LineRegion());
    LinePanel->update();
    // What the lines are, for whoever looks at the map from outside the module: "<kind>
    // <green|red> <x1>,<y1> <x2>,<y2>" each, in line-panel coordinates.
    QStringList lines;
    for (const TLine& line : Lines())
        lines << QStringLiteral("%1 %2 %3,%4 %5,%6")
                     .arg(line.Link->GetKind())
                     .arg(line.Colour == cGreen ? QStringLiteral("green") : QStringLiteral("red"))
                     .arg(line.From.x())
                     .arg(line.From.y())
                     .arg(line.To.x())
                     .arg(line.To.y());
    LinePanel->setProperty("lines", lines);
}

void TFPGAWorkspaceForm::SetStatus() {
    // An empty map is no sign that anything is up to date: it says what it found none of.
    IFPGAWorkspaceDocument& d = *Document;
    if (d.GetFPGAProjectCount() + d.GetSchComponentCount() + d.GetPCBComponentCount() +
            d.GetSoftDeviceCount() ==
        0) {
        Label_Status->setText(
            QStringLiteral("Nothing to map: no FPGA project is open, and no sheet or board of "
                           "the open PCB projects holds a component of an FPGA project."));
        return;
    }
    Label_Status->setText(Document->GetAllUpToDate()
                              ? QStringLiteral("All projects and components are up to date.")
                              : QStringLiteral("Some projects/components require updating.  Click on a "
                                               "project/component or a link to synchronize."));
}

QString TFPGAWorkspaceForm::HintAt(const QPoint& At) const {
    const std::vector<TLine> lines = Lines();
    // Kinds are tried in this order, so where lines cross, a PCB line wins over an FPGA line and
    // that one over a soft processor line. An empty result means that no line is near.
    for (uint8_t kind : {uint8_t(0), uint8_t(2), uint8_t(4)})
        for (const TLine& line : lines) {
            if (line.Link->GetKind() != kind || !HitsLine(At, line.From, line.To)) continue;
            IWorkspaceLink& link = *line.Link;
            if (kind == 0) {
                // Swap data is tested before the general difference, matching OnMouseDown, where
                // such a line updates the schematic and not the board.
                if (!link.GetUpToDate() && link.GetSwapDataPresent())
                    return QStringLiteral("Swap data is present on the PCB.  Click to update schematic "
                                          "documents with changes.");
                if (link.GetUpToDate()) return cUpToDate;
                return QStringLiteral(
                    "Net differences detected in schematic documents.  Click to update PCB with changes.");
            }
            if (kind == 2) {
                // A project without a configuration is reported first, ahead of what the link
                // itself says about validity and differences.
                if (!Document->GetFPGAConfiguration(link.GetTargetIndex()))
                    return QStringLiteral("No linked configuration.");
                if (!link.GetValid())
                    return QStringLiteral(
                        "Unmatched signals exist between FPGA project and component.  Click to synchronize.");
                if (link.GetUpToDate()) return cUpToDate;
                return QStringLiteral(
                    "FPGA project and component contain differences. Click to synchronize.");
            }
            return cUpToDate;
        }
    return QString();
}

void TFPGAWorkspaceForm::OnMouseMove(const QPoint& At) {
    InterfacePtr<IWorkspaceLink> current;
    Document->GetCurrentLink(current);
    // No hints while an action is running, since the map then shows an arrow and not the ordinary
    // lines.
    const QString hint = current ? QString() : HintAt(At);
    if (hint.isEmpty()) {
        HintWindow->hide();
        return;
    }
    if (HintWindow->text() != hint) HintWindow->setText(hint);
    // The size must follow the new text before it is used for the position. The hint is placed
    // with its lower right corner at the pointer and is kept from leaving the form at the top or
    // left.
    HintWindow->adjustSize();
    const QPoint corner = LinePanel->mapTo(this, At);
    HintWindow->move(std::max(0, corner.x() - HintWindow->width()),
                     std::max(0, corner.y() - HintWindow->height()));
    HintWindow->show();
    HintWindow->raise();
}

void TFPGAWorkspaceForm::OnMouseDown(const QPoint& At) {
    const std::vector<TLine> lines = Lines();
    // The first line hit acts: every action rebuilds the lists, so a second line's indexes
    // would no longer hold.
    for (const TLine& line : lines) {
        if (line.Link->GetKind() != 0 || !HitsLine(At, line.From, line.To)) continue;
        // For kind 0 the target is the schematic component, which is the index RunUpdate expects
        // for either direction. An up-to-date line does nothing but still ends the search, so the
        // click does not fall through to an FPGA line beneath it.
        if (line.Link->GetSwapDataPresent())
            RunUpdate(true, line.Link->GetTargetIndex());
        else if (!line.Link->GetUpToDate())
            RunUpdate(false, line.Link->GetTargetIndex());
        return;
    }
    for (const TLine& line : lines)
        if (line.Link->GetKind() == 2 && HitsLine(At, line.From, line.To)) {
            HintWindow->hide();
            // For kind 2 the schematic component is the source, not the target.
            RunSynchronizer(line.Link->GetSourceIndex());
            return;
        }
}

// While the synchronizer is open, a callback to UpdateView draws the arrow with two heads, because
// changes can go either way. The flag is reset before the map is rebuilt.
void TFPGAWorkspaceForm::RunSynchronizer(int32_t SchIndex) {
    DoubleArrow = true;
    Document->ShowSynchronizer(SchIndex, View);
    DoubleArrow = false;
    Build();
    UpdateView();
}

// SchIndex names the schematic component in both directions; FromPCB just decides which side is
// changed.
void TFPGAWorkspaceForm::RunUpdate(bool FromPCB, int32_t SchIndex) {
    HintWindow->hide();
    if (FromPCB)
        Document->UpdateSchematicFromPCB(SchIndex, View);
    else
        Document->UpdatePCBFromSchematic(SchIndex, View);
    // The action rebuilt the document's lists: the panels follow them.
    Build();
    UpdateView();
}

// Called by the form after an action and by the document during one. With a current link all
// panels are switched off and its two ends are highlighted; without one all panels are active
// again.
void TFPGAWorkspaceForm::UpdateView() {
    InterfacePtr<IWorkspaceLink> current;
    Document->GetCurrentLink(current);
    for (auto* list : {&FPGAPanels, &SchPanels, &PCBPanels, &DevicePanels})
        for (TSelectPanel* panel : *list) {
            panel->SetActive(!current);
            panel->Unhighlight();
        }
    if (current) {
        const auto panel = [this](int Column, int32_t Index) -> TSelectPanel* {
            const std::vector<TSelectPanel*>* lists[] = {&PCBPanels, &SchPanels, &FPGAPanels, &DevicePanels};
            const auto& list = *lists[Column];
            // An index without a panel gives null, and that end is simply not highlighted.
            return Index >= 0 && size_t(Index) < list.size() ? list[size_t(Index)] : nullptr;
        };
        // The columns of each kind's source and target.
        const int columns[6][2] = {{0, 1}, {1, 0}, {1, 2}, {2, 1}, {2, 3}, {3, 2}};
        const uint8_t kind = current->GetKind();
        // Keeps an unknown kind from reading past the table; such a link highlights nothing.
        if (kind < 6)
            for (const auto& [column, index] : {std::pair{columns[kind][0], current->GetSourceIndex()},
                                                std::pair{columns[kind][1], current->GetTargetIndex()}})
                if (TSelectPanel* end = panel(column, index)) end->Highlight();
    }
    RefreshLines();
    SetStatus();
    // Repaints the map while the document is still busy with an action. It also delivers waiting
    // input and timer events, so other handlers may run before this returns.
    QCoreApplication::processEvents();
}

void TFPGAWorkspaceForm::Scroll_MainChange(int Position) {
    Panel_Projects->move(0, -Position);
    // The line panel itself stays in place, so its lines must be recomputed for the moved buttons.
    RefreshLines();
}

void TFPGAWorkspaceForm::checkShowECOClick() {
    Document->SetSilent(!checkShowECO->isChecked());
}

// Draws the map twice, as SVG and as a bitmap, and offers both so that the receiving program can
// choose.
void TFPGAWorkspaceForm::CopyToClip() {
    const QSize size = Panel_Main->size();
    // Line coordinates start below the title row, while the picture starts at its top, so the
    // lines are moved down by the height of the header.
    const QPoint lines(0, Panel_Header->height());
    // The line panel is hidden during rendering and its lines are painted directly, which puts
    // them into the SVG as drawing commands and avoids drawing them twice.
    LinePanel->hide();
    QByteArray svg;
    {
        QBuffer buffer(&svg);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(), size));
        generator.setTitle(windowTitle());
        // The block ends the painter before the data is used; the SVG is complete only once
        // painting has finished. The same holds for the image below, which must not be saved with
        // a painter still active on it.
        QPainter painter(&generator);
        Panel_Main->render(&painter);
        PaintLines(painter, lines);
    }
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        Panel_Main->render(&painter);
        PaintLines(painter, lines);
    }
    LinePanel->show();
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/svg+xml"), svg);
    data->setData(QStringLiteral("image/png"), png);
    data->setImageData(image);
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
}

// No link does nothing, one link starts the synchronizer at once, and several open a menu to
// choose from. The links run from the project to the schematic, so the target is the schematic
// index.
void TFPGAWorkspaceForm::FPGAPanelClick(int32_t Index) {
    const int32_t count = Document->GetFPGAProjectSchLinkCount(Index);
    if (count == 0) return;
    InterfacePtr<IWorkspaceLink> link;
    if (count == 1) {
        Document->GetFPGAProjectSchLink(Index, 0, link);
        RunSynchronizer(link->GetTargetIndex());
        return;
    }
    QMenu menu(this);
    for (int32_t l = 0; l < count; ++l) {
        Document->GetFPGAProjectSchLink(Index, l, link);
        // The index is copied for the menu entry because link is reused in the next pass.
        const int32_t j = link->GetTargetIndex();
        menu.addAction(QStringLiteral("Synchronize with Schematic Component - ") +
                           Document->GetSchComponent(j)->LogicalDesignator,
                       this, [this, j] { RunSynchronizer(j); });
    }
    menu.exec(QCursor::pos());
}

// Collects the possible actions in two submenus and then simplifies them. Whether the board needs
// an update is judged by the first PCB link alone, while the designators of all linked PCB
// components go into the text of the reverse update.
void TFPGAWorkspaceForm::SchPanelClick(int32_t Index) {
    QMenu menu(this);
    QMenu* to = menu.addMenu(QStringLiteral("Update To..."));
    QMenu* from = menu.addMenu(QStringLiteral("Update From..."));
    bool topLevel = false;
    if (Document->GetSchComponentPCBLinkCount(Index) > 0) {
        InterfacePtr<IWorkspaceLink> first;
        Document->GetSchComponentPCBLink(Index, 0, first);
        if (!first->GetUpToDate()) {
            TPart* board = Document->GetPCBComponent(first->GetTargetIndex());
            to->addAction(board->OwnerDocument ? board->OwnerDocument->FileName() : QString(), this,
                          [this, Index] { RunUpdate(false, Index); });
            InterfacePtr<IWorkspaceLink> boardLink;
            // Swap data is asked of the link as seen from the board component, not of the
            // schematic's own link.
            Document->GetPCBComponentLink(first->GetTargetIndex(), boardLink);
            if (boardLink && boardLink->GetSwapDataPresent()) {
                QStringList designators;
                for (int32_t l = 0; l < Document->GetSchComponentPCBLinkCount(Index); ++l) {
                    InterfacePtr<IWorkspaceLink> link;
                    Document->GetSchComponentPCBLink(Index, l, link);
                    designators << Document->GetPCBComponent(link->GetTargetIndex())->GetPhysicalDesignator();
                }
                from->addAction((designators.size() == 1 ? QStringLiteral("PCB Component - ")
                                                         : QStringLiteral("PCB Components - ")) +
                                    designators.join(QStringLiteral(", ")),
                                this, [this, Index] { RunUpdate(true, Index); });
            }
        }
    }
    InterfacePtr<IWorkspaceLink> fpga;
    Document->GetSchComponentFPGALink(Index, fpga);
    if (fpga) {
        menu.addAction(QStringLiteral("Synchronize with ") +
                           Document->GetFPGAProject(fpga->GetTargetIndex())->GetProjectFileName(),
                       this, [this, Index] { RunSynchronizer(Index); });
        topLevel = true;
    }
    for (const auto& [submenu, prefix] :
         {std::pair{to, QStringLiteral("Update To ")}, std::pair{from, QStringLiteral("Update From ")}})
        if (submenu->actions().size() == 1) {
            QAction* only = submenu->actions().front();
            submenu->removeAction(only);
            only->setText(prefix + only->text());
            menu.addAction(only);
            topLevel = true;
        }
    if (!topLevel && to->actions().isEmpty() && from->actions().isEmpty()) {
        ShowInfo(QStringLiteral("Component is synchronized."));
        return;
    }
    menu.exec(QCursor::pos());
}

void TFPGAWorkspaceForm::PCBPanelClick(int32_t Index) {
    InterfacePtr<IWorkspaceLink> link;
    Document->GetPCBComponentLink(Index, link);
    QMenu menu(this);
    // A negative target means that no schematic component belongs to this board component; then,
    // as with an up-to-date link, the menu stays empty and the message below appears.
    if (link && link->GetTargetIndex() >= 0 && !link->GetUpToDate()) {
        const int32_t j = link->GetTargetIndex();
        TPart* sch = Document->GetSchComponent(j);
        TSourceDocument* document = sch->OwnerDocument;
        // Both entries pass the schematic index: the first brings the schematic's changes to the
        // board, the second, offered just with swap data, goes the other way.
        menu.addAction(QStringLiteral("Update from ") + (document && document->Project()
                                                             ? document->Project()->GetProjectFileName()
                                                             : QString()),
                       this, [this, j] { RunUpdate(false, j); });
        if (link->GetSwapDataPresent())
            menu.addAction(QStringLiteral("Update to Schematic Component - ") + sch->LogicalDesignator, this,
                           [this, j] { RunUpdate(true, j); });
    }
    if (menu.actions().isEmpty()) {
        ShowInfo(QStringLiteral("Component is synchronized."));
        return;
    }
    menu.exec(QCursor::pos());
}

// ---- the entry

void ShowFPGAWorkspaceMap() {
    // Declared before the form, so it is destroyed after it and outlives every use the form makes
    // of it. Build comes before ShowModal because the constructor creates no panels.
    const InterfacePtr<IFPGAWorkspaceDocument> document(new TFPGAWorkspaceDocument);
    TFPGAWorkspaceForm form(nullptr, document);
    form.Build();
    form.ShowModal();
}

} // namespace atlasdesk
