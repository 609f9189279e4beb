/*
 * Shows the boundary-scan pins of one JTAG device in a grid with live values, beside its symbol
 * and footprint. A rebuild loads the project, compiles it if needed, links pins to ports, nets and
 * a PCB component, and refills the grid, whose rows point straight at the model's links. While
 * live update is on, a timer reads the chain, then updates grid, pictures and documents in that
 * order. Notifications about linked documents drop the links and leave the model stale, and the
 * timer then idles until a rebuild. FBusy keeps notifications out of a rebuild; FFilling and
 * FSelecting mute the grid's own signals.
 */
#include "rtl/harddevice/Rt_HardDeviceViewer_PinsPanel.h"

#include <array>
#include <map>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/containers/XPCollapseSections.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/DeviceFamilyInterfaces.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/KorvoNotificationInterfaces.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/workspace/RT_Workspace.h"

namespace {

const QString cOptionsSet = QStringLiteral("Chainwarden");
const QString cOptionsSection = QStringLiteral("Pin States Panel");
const QString cAutoInstallKey = QStringLiteral("Auto Install Library");
constexpr int cLiveUpdateInterval = 100;
// Item data roles on column 0: a pin row carries its TScanPinLink under the first, a cell row its
// boundary cell under the second, both as plain pointer values. A row asked for the role it does
// not carry gives null, which is how the two kinds of row are told apart.
constexpr int cLinkRole = Qt::UserRole;
constexpr int cCellRole = Qt::UserRole + 1;

struct TColumnInfo {
    const char* Caption;  // header; empty for the value column
    const char* MenuItem; // also the options key; empty: always shown, no menu item
    bool Default;
    int Band;
};

// Indexed by column number, so the order has to match the PinColumn_ constants used to fill the
// rows. Bands run from 0 (JTAG device) over 1 (link) to 2 (project) and must not interleave,
// because each band is drawn as one unbroken label. The two Direction columns share a caption and
// differ in their menu text, which is also the key that their visibility is saved under.
const TColumnInfo cColumns[cPinColumnCount] = {
    {"Pin Name", "Pin Name", true, 0},
    {"Direction", "Pin Direction", true, 0},
    {"Type", "Pin Type", true, 0},
    {"IO Bank #", "IO Bank #", false, 0},
    {"IO Pin", "IO Pin", false, 0},
    {"VREF Pin", "VREF Pin", false, 0},
    {"Clock Pin", "Clock Pin", false, 0},
    {"Config Pin", "Config Pin", false, 0},
    {"Enable Live Update", "Enable Live Update", true, 0},
    {"", "", true, 1},
    {"Pin Number", "Pin Number", true, 1},
    {"Port Name", "Port Name", true, 2},
    {"Direction", "Port Direction", true, 2},
    {"IO Standard", "IO Standard", false, 2},
    {"Slew Rate", "Slew Rate", false, 2},
    {"Drive Strength", "Drive Strength", false, 2},
};

// This table and the next two are indexed by the number that the device interfaces return, so the
// position of an entry is its meaning and new texts cannot go in between.
const char* const cDirections[] = {"Input",   "I/O", "Output",       "Open Collector",
                                   "Passive", "HiZ", "Open Emitter", "Power"};
const char* const cKinds[] = {"Normal", "TRST", "TCK", "TDO", "TDI", "TMS", "Power", "Ground"};
const char* const cHaltModes[] = {"None", "Low", "Both"};

// A value outside the table gives a null string rather than an empty one. FillDetails treats the
// two differently: null leaves a field that is already there as it is.
template <size_t N> QString TextOf(const char* const (&ATexts)[N], int AValue) {
    return AValue >= 0 && size_t(AValue) < N ? QString::fromLatin1(ATexts[AValue]) : QString();
}

QString BoolText(bool AValue) {
    return AValue ? QStringLiteral("True") : QStringLiteral("False");
}

bool SameText(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// The views of the panels made here, listed under "&Instruments"; a view freed frees its
// panel.
class THardDevicePinsPanelView : public TServerViewOf<ICategorizedServerViewImpl> {
public:
    THardDevicePinsPanelView(const QString& AViewName, THardDevicePinsPanel* APanel)
        : TServerViewOf(AViewName, APanel)
        , FPanel(APanel) {}
    // The view owns the panel. FPanel is a QPointer, so if Qt has already deleted the panel it
    // reads as null here and the delete does nothing.
    ~THardDevicePinsPanelView() override { delete FPanel.data(); }
    // Booleans cross this interface as integers with -1 for true, as they do in WriteOptions.
    LongBool GetIsPanel() override { return -1; }
    void SetParentWindow(const InterfacePtr<IExternalFormHolder>& AParentWindow) override {
        TServerViewOf::SetParentWindow(AParentWindow);
        if (FPanel) FPanel->TakeHolder(AParentWindow);
    }
    QString GetCategory() override { return QStringLiteral("&Instruments"); }
    QString GetSubCategory() override { return QString(); }

private:
    QPointer<THardDevicePinsPanel> FPanel;
};

// A "not found" panel: a click on it or its label tries again.
class TNotFoundPanel : public QFrame {
public:
    using QFrame::QFrame;
    std::function<void()> OnClick;

protected:
    // A plain text label leaves mouse presses unhandled and Qt passes them up to its parent, so
    // this one handler serves the frame and the label on it.
    void mousePressEvent(QMouseEvent* AEvent) override {
        QFrame::mousePressEvent(AEvent);
        if (OnClick) OnClick();
    }
};

// Holds a counted reference to each panel's view, from CreateHardDevicePinsPanel until
// RemoveHardDevicePinsPanel takes it out. Being a function static, the map is made on first use.
std::map<THardDevicePinsPanel*, InterfacePtr<IServerView>>& PanelViews() {
    static std::map<THardDevicePinsPanel*, InterfacePtr<IServerView>> views;
    return views;
}

int NextPanelNumber() {
    static int number = 0;
    return ++number;
}

} // namespace

// Stands between the timer manager and the panel. The object is reference counted and can outlive
// the panel, so the panel's destructor calls Detach and an event that comes later finds a null
// pointer. Events with another timer's id are ignored.
class THardDevicePinsPanel::TTimerHandler : public TInterfacedObject<ITimerHandlerImpl> {
public:
    explicit TTimerHandler(THardDevicePinsPanel* APanel)
        : FPanel(APanel) {}
    void HandleTimerEvent(uint32_t ID) override {
        if (FPanel && ID == FPanel->FTimerId) FPanel->TimerStep();
    }
    void Detach() { FPanel = nullptr; }

private:
    THardDevicePinsPanel* FPanel;
};

// The pictures' pin selections, passed to the panel while it lives.
class THardDevicePinsPanel::TPictureListener
    : public TInterfacedObject<IComponentPinSelectionListenerImpl, IModelEditorSelectionListenerImpl> {
public:
    explicit TPictureListener(THardDevicePinsPanel* APanel)
        : FPanel(APanel) {}
    void ComponentPinSelectionChanged(const QString& APinList) override {
        if (FPanel) FPanel->SelectPinsFromPicture(false, APinList);
    }
    void ModelPinSelectionChanged(const QString& APinList) override {
        if (FPanel) FPanel->SelectPinsFromPicture(true, APinList);
    }
    void Detach() { FPanel = nullptr; }

private:
    THardDevicePinsPanel* FPanel;
};

// Gives an opcode in hex and in binary, cut to the instruction length. For opcode 2 and length 6
// the hex text starts as 00000002 and loses leading zeros until (6 + 3) / 4 = 2 digits are left,
// 02. The bits are put in front from bit 0 up with a dash before each further group of four,
// 00-0010, so the result is "02H  00-0010". An opcode with all 32 bits set reads "Undefined".
QString InstructionText(uint32_t AOpcode, int32_t ALength) {
    if (AOpcode == 0xFFFFFFFFu) return QStringLiteral("Undefined");
    QString hex = QStringLiteral("%1").arg(AOpcode, 8, 16, QLatin1Char('0')).toUpper();
    const int keep = (ALength + 3) / 4;
    // Just zeros are removed, so an opcode with more significant digits than the length allows
    // keeps them all.
    while (hex.size() > keep && hex.startsWith(u'0'))
        hex.remove(0, 1);
    QString bits;
    for (int i = 0; i < ALength && i < 32; ++i) {
        if (i > 0 && i % 4 == 0) bits.prepend(u'-');
        bits.prepend((AOpcode >> i) & 1 ? u'1' : u'0');
    }
    return hex + QStringLiteral("H  ") + bits;
}

// The order matters: ReadOptions needs the check boxes and menu items that BuildControls makes,
// CreatePainters needs the sections, and BuildScanPinLinks needs the entity. The grid stays empty
// here, since rows come with the first rebuild. Live update also starts off, with neither timer
// running for it yet.
THardDevicePinsPanel::THardDevicePinsPanel(IKorvoDevice* ADevice, IJTagDevice* AJTagDevice)
    : FDevice(ADevice)
    , FJTagDevice(AJTagDevice)
    , FTimerHandler(new TTimerHandler(this))
    , FPictureListener(new TPictureListener(this)) {
    setObjectName(QStringLiteral("TJTagDeviceFrame%1").arg(NextPanelNumber()));
    setWindowTitle(QStringLiteral("Hard Device Pin States"));
    BuildControls();
    ReadOptions();
    ApplyColumnVisibility();
    // The address in the name makes it unique among the panels alive at one time. The client finds
    // the view by this name again in ShowPanel, HidePanel and RemoveHardDevicePinsPanel.
    FViewName = QStringLiteral("HardDeviceViewer_PinPanels_%1").arg(quintptr(this));
    SetPanelName(FViewName);
    CreatePainters();
    FEntity = FJTagDevice ? FJTagDevice->GetBSDL().Get() : nullptr;
    if (const InterfacePtr<IClient> client = Client()) FTimerManager = client->GetTimerManager();
    if (FTimerManager) {
        FTimerId = FTimerManager->AddHandler(FTimerHandler.Get(), cLiveUpdateInterval, false);
    } else {
        // Without a timer manager the panel brings a timer of its own, left stopped here.
        // SetLiveUpdateEnabled switches whichever of the two exists.
        FOwnTimer = new QTimer(this);
        FOwnTimer->setInterval(cLiveUpdateInterval);
        connect(FOwnTimer, &QTimer::timeout, this, [this] { TimerStep(); });
    }
    FModel.BuildScanPinLinks(FJTagDevice, FEntity);
    DefaultIOStandardFromFamily();
    resize(1200, 500);
    UpdateIOStandardMenus();
    UpdateBands();
    UpdateCaption();
}

// Options are written first, while the check boxes and menu items they are read from still exist.
// The listeners are then detached before the painters go, so neither a timer event nor a pin
// selection that the editors send during the teardown reaches a half-destroyed panel.
THardDevicePinsPanel::~THardDevicePinsPanel() {
    WriteOptions();
    FTimerHandler->Detach();
    FPictureListener->Detach();
    FSymbol.reset();
    FFootprint.reset();
    if (FTimerManager && FTimerId != 0) FTimerManager->RemoveHandler(FTimerId);
}

void THardDevicePinsPanel::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);
    top->addWidget(new QLabel(QStringLiteral("Top Level Document:"), this));
    Edit_TopDocumentFileName = new QLineEdit(this);
    Edit_TopDocumentFileName->setObjectName(QStringLiteral("Edit_TopDocumentFileName"));
    Edit_TopDocumentFileName->setReadOnly(true);
    top->addWidget(Edit_TopDocumentFileName, 1);
    Button_BSDL = new TXPSplitButton(this);
    Button_BSDL->setObjectName(QStringLiteral("Button_BSDL"));
    Button_BSDL->setText(QStringLiteral("BSDL Information"));
    Button_BSDL->setMinimumWidth(Button_BSDL->fontMetrics().horizontalAdvance(Button_BSDL->text()) + 36);
    Button_BSDL->setEnabled(false);
    top->addWidget(Button_BSDL);
    top->addWidget(new QLabel(QStringLiteral("PCB Project And  Component Link"), this));
    ComboBox_PCBComponent = new QComboBox(this);
    ComboBox_PCBComponent->setObjectName(QStringLiteral("ComboBox_PCBComponent"));
    ComboBox_PCBComponent->setMinimumWidth(200);
    ComboBox_PCBComponent->setEnabled(false);
    top->addWidget(ComboBox_PCBComponent);
    Button_RebuildPCBLinks = new QPushButton(QStringLiteral("Rebuild Links"), this);
    Button_RebuildPCBLinks->setObjectName(QStringLiteral("Button_RebuildPCBLinks"));
    top->addWidget(Button_RebuildPCBLinks);

    // BSDL facts, dropped down under the BSDL button.
    Panel_Details = new QFrame(this);
    Panel_Details->setObjectName(QStringLiteral("Panel_Details"));
    Panel_Details->setFrameShape(QFrame::StyledPanel);
    auto* details = new QHBoxLayout(Panel_Details);
    for (const char* group : {"TAP Controller Pins", "Instructions", "General"}) {
        auto* box = new QGroupBox(QString::fromLatin1(group), Panel_Details);
        // The object names serve as keys: FillDetails finds a group by "Group_" and its title
        // without spaces, for example Group_TAPControllerPins. A changed title needs the same
        // change there.
        box->setObjectName(QStringLiteral("Group_") + QString::fromLatin1(group).remove(u' '));
        box->setLayout(new QFormLayout);
        details->addWidget(box);
    }
    Button_BSDL->SetPopupControl(Panel_Details);
    // Sized to what the last fill put in it, as it drops down.
    Button_BSDL->OnBeforeShowPopup = [this] { Panel_Details->adjustSize(); };

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter_Vertical"));
    layout->addWidget(splitter, 1);
    auto* pins = new QWidget(splitter);
    pins->setObjectName(QStringLiteral("Panel_Pins"));
    auto* pinsLayout = new QVBoxLayout(pins);
    pinsLayout->setContentsMargins(0, 0, 0, 0);
    pinsLayout->setSpacing(0);
    auto* bands = new QWidget(pins);
    bands->setObjectName(QStringLiteral("Panel_Bands"));
    bands->setFixedHeight(20);
    for (QLabel** band : {&Band_JTagDevice, &Band_LinkedBy, &Band_Project}) {
        *band = new QLabel(bands);
        (*band)->setFrameShape(QFrame::StyledPanel);
        (*band)->setAlignment(Qt::AlignCenter);
    }
    Band_JTagDevice->setObjectName(QStringLiteral("Band_JTagDevice"));
    Band_LinkedBy->setObjectName(QStringLiteral("Band_LinkedBy"));
    Band_LinkedBy->setText(QStringLiteral("Linked By"));
    Band_Project->setObjectName(QStringLiteral("Band_Project"));
    Band_Project->setText(QStringLiteral("No Project Assigned"));
    pinsLayout->addWidget(bands);
    PinList = new QTreeWidget(pins);
    PinList->setObjectName(QStringLiteral("PinList"));
    PinList->setColumnCount(cPinColumnCount);
    QStringList captions;
    for (const TColumnInfo& column : cColumns)
        captions << QString::fromLatin1(column.Caption);
    PinList->setHeaderLabels(captions);
    PinList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PinList->setSortingEnabled(true);
    // With no sort column the rows keep the order they were added in, which is entity order, until
    // the user clicks a header.
    PinList->sortByColumn(-1, Qt::AscendingOrder);
    // Columns move within their band: a column dropped in another band goes back.
    PinList->header()->setSectionsMovable(true);
    connect(PinList->header(), &QHeaderView::sectionMoved, this,
            [this](int ALogical, int AOldVisual, int ANewVisual) {
                // Looks at the bands of the two new neighbours, taking the column's own band where
                // there is no neighbour. Bands must not fall from left to right, so a higher band
                // on the left or a lower one on the right means the column left its band. Port
                // Name (band 2) dropped between two band 0 columns has 0 on its right, and 0 < 2
                // sends it back.
                QHeaderView* header = PinList->header();
                const int band = cColumns[ALogical].Band;
                const int left = ANewVisual > 0 ? cColumns[header->logicalIndex(ANewVisual - 1)].Band : band;
                const int right = ANewVisual + 1 < header->count()
                                      ? cColumns[header->logicalIndex(ANewVisual + 1)].Band
                                      : band;
                if (left > band || right < band) {
                    // Moving the section back would emit sectionMoved again and re-enter this
                    // handler, so the header's signals are blocked meanwhile.
                    const QSignalBlocker blocker(header);
                    header->moveSection(ANewVisual, AOldVisual);
                }
                UpdateBands();
            });
    PinList->setContextMenuPolicy(Qt::CustomContextMenu);
    pinsLayout->addWidget(PinList, 1);
    connect(PinList->header(), &QHeaderView::sectionResized, this, [this] { UpdateBands(); });
    connect(PinList->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateBands(); });
    // Selection changes made by code are not passed on here: a refill clears the rows, and
    // SelectPinsFromPicture does its own sending.
    connect(PinList, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!FSelecting && !FFilling) SendSelectionToPictures(true, true);
    });
    // itemChanged also fires for texts, icons and colours that the code sets. FFilling filters
    // those out, the column test leaves the check cell, and LinkOfRow leaves out the cell rows.
    connect(PinList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (!FFilling && column == PinColumn_LiveUpdate && LinkOfRow(item))
            PinColumn_LiveUpdateToggleClick(item, item->checkState(PinColumn_LiveUpdate) == Qt::Checked);
    });

    auto* symbols = new TXPCollapseSectionsPanel(splitter);
    symbols->setObjectName(QStringLiteral("Panel_Symbols"));
    // Builds one collapsible section with its "not found" frame. The painter later adds its own
    // widget to the same layout, so UpdatePictures can switch between picture and message by
    // showing the one and hiding the other.
    const auto section = [&](TXPCollapseSection*& ASection, const char* AName, const char* ACaption,
                             QFrame*& ANotFound, const char* ANotFoundName) {
        ASection = new TXPCollapseSection(symbols);
        ASection->setObjectName(QString::fromLatin1(AName));
        ASection->SetCaption(QString::fromLatin1(ACaption));
        auto* notFound = new TNotFoundPanel(ASection);
        notFound->OnClick = [this] { Panel_SchematicSymbolNotFoundClick(); };
        ANotFound = notFound;
        ANotFound->setObjectName(QString::fromLatin1(ANotFoundName));
        auto* notFoundLayout = new QVBoxLayout(ANotFound);
        auto* label = new QLabel(ANotFound);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        notFoundLayout->addWidget(label);
        auto* sectionLayout = new QVBoxLayout(ASection);
        sectionLayout->setContentsMargins(2, 24, 2, 2);
        sectionLayout->addWidget(ANotFound);
    };
    section(CollapseSection_SchematicSymbol, "CollapseSection_SchematicSymbol", "Schematic Symbol",
            Panel_SchematicSymbolNotFound, "Panel_SchematicSymbolNotFound");
    section(CollapseSection_PCBFootprint, "CollapseSection_PCBFootprint", "PCB Footprint",
            Panel_PCBFootprintNotFound, "Panel_PCBFootprintNotFound");
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    layout->addLayout(bottom);
    CheckBox_ScanPins = new QCheckBox(QStringLiteral("Live Update"), this);
    CheckBox_ScanPins->setObjectName(QStringLiteral("CheckBox_ScanPins"));
    CheckBox_HideUnassignedPins = new QCheckBox(QStringLiteral("Hide Unassigned I/O Pins"), this);
    CheckBox_HideUnassignedPins->setObjectName(QStringLiteral("CheckBox_HideUnassignedPins"));
    Button_Update = new QPushButton(QStringLiteral("  &Update"), this);
    Button_Update->setObjectName(QStringLiteral("Button_Update"));
    CheckBox_InstallLibrary = new QCheckBox(QStringLiteral("Auto Install Component Library "), this);
    CheckBox_InstallLibrary->setObjectName(QStringLiteral("CheckBox_InstallLibrary"));
    Label_LiveUpdateStatus = new QLabel(this);
    Label_LiveUpdateStatus->setObjectName(QStringLiteral("Label_LiveUpdateStatus"));
    for (QWidget* control : std::initializer_list<QWidget*>{CheckBox_ScanPins, CheckBox_HideUnassignedPins,
                                                            Button_Update, CheckBox_InstallLibrary})
        bottom->addWidget(control);
    bottom->addWidget(Label_LiveUpdateStatus, 1);

    PopupMenu_PinList = new QMenu(this);
    PopupMenu_PinList->setObjectName(QStringLiteral("PopupMenu_PinList"));
    QMenu* columns = PopupMenu_PinList->addMenu(QStringLiteral("Hide/Show Column..."));
    columns->setObjectName(QStringLiteral("MenuItem_ShowHideColumns"));
    for (int c = 0; c < cPinColumnCount; ++c) {
        // A column without menu text, the value column, keeps a null ColumnItems entry. Code that
        // walks ColumnItems over all columns has to test for that.
        if (!*cColumns[c].MenuItem) continue;
        ColumnItems[c] = columns->addAction(QString::fromLatin1(cColumns[c].MenuItem));
        ColumnItems[c]->setCheckable(true);
        ColumnItems[c]->setChecked(cColumns[c].Default);
        // The triggered signal comes from a user's choice and not from setChecked, so ReadOptions
        // can set every item without a layout pass for each; the constructor applies the result
        // once afterwards.
        connect(ColumnItems[c], &QAction::triggered, this, [this] { ApplyColumnVisibility(); });
    }
    MenuItem_EnableSelected = PopupMenu_PinList->addAction(QStringLiteral("&Enable Selected"), this,
                                                           [this] { MenuItem_EnableSelectedClick(); });
    MenuItem_DisableSelected = PopupMenu_PinList->addAction(QStringLiteral("&Disable Selected"), this,
                                                            [this] { MenuItem_DisableSelectedClick(); });
    MenuItem_EnableAll = PopupMenu_PinList->addAction(QStringLiteral("Enable &All"), this,
                                                      [this] { MenuItem_EnableAllClick(); });
    MenuItem_DisableAll = PopupMenu_PinList->addAction(QStringLiteral("Disa&ble All"), this,
                                                       [this] { MenuItem_DisableAllClick(); });
    MenuItem_ClearSelections = PopupMenu_PinList->addAction(QStringLiteral("Clear Selections"), this,
                                                            [this] { MenuItem_ClearSelectionsClick(); });
    connect(PinList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        UpdatePinMenu();
        PopupMenu_PinList->popup(PinList->viewport()->mapToGlobal(at));
    });

    // The signal differs on purpose between the boxes. Live Update uses toggled, so the setChecked
    // calls in RelinkToPCBComponent run the full switch-off and switch-on. Auto Install uses
    // clicked, so that ReadOptions can set it in the constructor without asking for pictures
    // before the painters exist.
    connect(CheckBox_ScanPins, &QCheckBox::toggled, this, [this] { CheckBox_ScanPinsClick(); });
    connect(CheckBox_InstallLibrary, &QCheckBox::clicked, this, [this] { CheckBox_InstallLibraryClick(); });
    connect(CheckBox_HideUnassignedPins, &QCheckBox::toggled, this,
            [this] { CheckBox_HideUnassignedPinsClick(); });
    connect(Button_Update, &QPushButton::clicked, this, [this] { Button_UpdateClick(); });
    connect(Button_RebuildPCBLinks, &QPushButton::clicked, this, [this] { Button_RebuildPCBLinksClick(); });
    connect(ComboBox_PCBComponent, &QComboBox::currentTextChanged, this,
            [this] { ComboBox_PCBComponentChange(); });
}

// ---------------------------------------------------------------- preferences

void THardDevicePinsPanel::ReadOptions() {
    InterfacePtr<IOptionsReader> reader;
    if (const InterfacePtr<IOptionsManager> manager = GetOptionsManager())
        reader = manager->GetOptionsReader(cOptionsSet, QString());
    // Without an options manager or reader each setting takes its default, so the panel opens with
    // the standard columns.
    const auto read = [&](const QString& AKey, bool ADefault) {
        return reader ? reader->ReadBoolean(cOptionsSection, AKey, ADefault) != 0 : ADefault;
    };
    CheckBox_InstallLibrary->setChecked(read(cAutoInstallKey, true));
    for (int c = 0; c < cPinColumnCount; ++c)
        if (ColumnItems[c])
            ColumnItems[c]->setChecked(
                read(QString::fromLatin1(cColumns[c].MenuItem).remove(u'&'), cColumns[c].Default));
}

// Saves under the same keys that ReadOptions uses. Since a column's key is its menu text, a
// reworded menu item falls back to its default at the next start.
void THardDevicePinsPanel::WriteOptions() {
    const InterfacePtr<IOptionsManager> manager = GetOptionsManager();
    const InterfacePtr<IOptionsWriter> writer = manager ? manager->GetOptionsWriter(cOptionsSet) : nullptr;
    if (!writer) return;
    writer->WriteBoolean(cOptionsSection, cAutoInstallKey, CheckBox_InstallLibrary->isChecked() ? -1 : 0);
    for (int c = 0; c < cPinColumnCount; ++c)
        if (ColumnItems[c])
            writer->WriteBoolean(cOptionsSection, QString::fromLatin1(cColumns[c].MenuItem).remove(u'&'),
                                 ColumnItems[c]->isChecked() ? -1 : 0);
}

// IO standard, slew rate and drive strength come from the FPGA project's ports, so their menu
// items are offered just while a project is set. The path is trimmed first because the model
// starts with a single blank as its path, which counts as no project.
void THardDevicePinsPanel::UpdateIOStandardMenus() {
    const bool project = !FModel.ProjectPath.trimmed().isEmpty();
    for (int c : {PinColumn_IOStandard, PinColumn_SlewRate, PinColumn_DriveStrength})
        ColumnItems[c]->setVisible(project);
    ApplyColumnVisibility();
}

void THardDevicePinsPanel::ApplyColumnVisibility() {
    for (int c = 0; c < cPinColumnCount; ++c) {
        // Shown means both ticked and offered. When UpdateIOStandardMenus hides an item its column
        // goes too, but the tick stays, so the user's choice returns with the next project.
        const bool shown = !ColumnItems[c] || (ColumnItems[c]->isChecked() && ColumnItems[c]->isVisible());
        PinList->setColumnHidden(c, !shown);
    }
    UpdateBands();
}

void THardDevicePinsPanel::UpdateBands() {
    // Lays one label over the columns of each band. A label starts at its band's leftmost visible
    // column and is as wide as those columns together: columns at 0 and 80 with widths of 80 and
    // 60 give a label from 0 that is 140 wide. This adds up because the sectionMoved handler keeps
    // each band in one piece. A band with all its columns hidden loses its label.
    int left[3] = {0, 0, 0}, width[3] = {0, 0, 0};
    bool seen[3] = {false, false, false};
    QHeaderView* header = PinList->header();
    for (int c = 0; c < cPinColumnCount; ++c) {
        if (PinList->isColumnHidden(c)) continue;
        const int band = cColumns[c].Band;
        // The band starts at its leftmost column, wherever the user moved its columns.
        const int at = header->sectionViewportPosition(c);
        left[band] = seen[band] ? std::min(left[band], at) : at;
        seen[band] = true;
        width[band] += header->sectionSize(c);
    }
    QLabel* labels[3] = {Band_JTagDevice, Band_LinkedBy, Band_Project};
    // Section positions count from the viewport's left edge and change with horizontal scrolling.
    // The offset carries them over to the strip above the grid, and the scroll bar's signal calls
    // this method again.
    const int offset = PinList->viewport()->x() + PinList->frameWidth();
    for (int b = 0; b < 3; ++b) {
        labels[b]->setVisible(seen[b]);
        labels[b]->setGeometry(offset + left[b], 0, width[b], 20);
    }
}

// ---------------------------------------------------------------- show and hide

void THardDevicePinsPanel::ShowPanel() {
    if (const InterfacePtr<IClient> client = Client())
        if (const InterfacePtr<IGUIManager> gui = client->GetGUIManager()) {
            gui->SetPanelVisibleInCurrentForm(FViewName, -1);
            return;
        }
    show();
    raise();
}

void THardDevicePinsPanel::HidePanel() {
    if (const InterfacePtr<IClient> client = Client())
        if (const InterfacePtr<IGUIManager> gui = client->GetGUIManager()) {
            gui->SetPanelVisibleInCurrentForm(FViewName, 0);
            return;
        }
    hide();
}

void THardDevicePinsPanel::showEvent(QShowEvent* Event) {
    TServerPanelForm::showEvent(Event);
    FormShow();
    UpdateBands();
}

// Enables the BSDL button when the device's description exists as a file on disk. It runs at each
// show, so a file that turned up while the panel was hidden is noticed.
void THardDevicePinsPanel::FormShow() {
    if (!FJTagDevice) return;
    QString file;
    if (IsGenericDevice()) {
        const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
        const InterfacePtr<IGenericDeviceManager> generic =
            manager ? manager->GetGenericDeviceManager() : nullptr;
        // A generic device takes its file from the mapping for its ID code and its index, as the
        // device itself does not name one.
        if (generic)
            file = generic->GetAssociatedBSDLFileName(FJTagDevice->GetIdCodeFromDevice(),
                                                      FJTagDevice->GetIndex());
        // A mapped file that lies only in its ".Zip" archive is there once the JTAG library
        // unpacked it: the copy the library read, when it is that file.
        if (!file.isEmpty() && !QFileInfo::exists(file)) {
            const QString read = FJTagDevice->GetFilename();
            if (QFileInfo(read).fileName().compare(QFileInfo(file).fileName(), Qt::CaseInsensitive) == 0)
                file = read;
        }
    } else {
        // The device's own description, as the JTAG library found (and unpacked) it.
        file = FJTagDevice->GetFilename();
    }
    Button_BSDL->setEnabled(!file.isEmpty() && QFileInfo(file).isFile());
}

// ---------------------------------------------------------------- device names

void THardDevicePinsPanel::DefaultIOStandardFromFamily() {
    const QString key = QStringLiteral("WM_DefaultIOStandard");
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    const InterfacePtr<IDeviceFamilyManager> families = manager ? manager->GetDeviceFamilyManager() : nullptr;
    const InterfacePtr<IDeviceInformation> information =
        FJTagDevice ? FJTagDevice->GetDeviceInformation() : nullptr;
    if (!families || !information) return;
    if (const InterfacePtr<IDeviceFamily> family = families->GetFamily(information->GetFamilyName()))
        if (family->IsKeyValidForString(key)) FModel.DefaultIOStandard = family->GetStringValueByKey(key);
}

bool THardDevicePinsPanel::IsGenericDevice() {
    return FDevice && SameText(FDevice->GetFamilyName(), QStringLiteral("Generic"));
}

// For a generic device the library reference mapped to its ID code is a better name than the
// device's own, so it wins when there is one. The result is more than a caption: the symbol lookup
// and the search for PCB components use it too.
QString THardDevicePinsPanel::DeviceDisplayName() {
    QString name = FDevice ? FDevice->GetDeviceName() : QString();
    if (IsGenericDevice() && FJTagDevice)
        if (const InterfacePtr<IDeviceManager> manager = GetDeviceManager())
            if (const InterfacePtr<IGenericDeviceManager> generic = manager->GetGenericDeviceManager()) {
                const QString reference = generic->GetAssociatedLibraryReference(
                    FJTagDevice->GetIdCodeFromDevice(), FJTagDevice->GetIndex());
                if (!reference.isEmpty()) name = reference;
            }
    return name;
}

// Works the other way round from DeviceDisplayName: the device's own library comes first, and the
// mapping for a generic device is asked just when that is empty.
QString THardDevicePinsPanel::DeviceLibraryName() {
    QString name = FDevice ? FDevice->GetLibraryName() : QString();
    if (name.isEmpty() && IsGenericDevice() && FJTagDevice)
        if (const InterfacePtr<IDeviceManager> manager = GetDeviceManager())
            if (const InterfacePtr<IGenericDeviceManager> generic = manager->GetGenericDeviceManager())
                name = generic->GetAssociatedLibraryFileName(FJTagDevice->GetIdCodeFromDevice(),
                                                             FJTagDevice->GetIndex());
    return name;
}

void THardDevicePinsPanel::UpdateCaption() {
    const QString caption = DeviceDisplayName() + QStringLiteral(" Pin States on JTAG ") +
                            QString::number(FDevice ? FDevice->JTagIndex() : 0);
    setWindowTitle(caption);
    Band_JTagDevice->setText(QStringLiteral("From JTAG Device: ") +
                             (FJTagDevice ? FJTagDevice->GetCurrentDeviceName() : QString()));
}

// ---------------------------------------------------------------- links

void THardDevicePinsPanel::SetProjectDetails(const QString& AProjectPath, const QString& AConfiguration) {
    if (SameText(AProjectPath, FModel.ProjectPath) && SameText(AConfiguration, FModel.Configuration)) return;
    FModel.ProjectPath = AProjectPath;
    FModel.Configuration = AConfiguration;
    UpdateIOStandardMenus();
    FModel.DropLinks(CheckBox_ScanPins->isChecked());
    Rebuild();
}

// Wraps RebuildLinks in the FBusy flag. Compiling a project can itself send document
// notifications, and ReceiveNotification returns early while the flag is set, so they do not drop
// the links being made. The flag is cleared on an exception as well, or the panel would ignore
// notifications from then on.
void THardDevicePinsPanel::Rebuild() {
    FBusy = true;
    try {
        RebuildLinks();
    } catch (...) {
        FBusy = false;
        throw;
    }
    FBusy = false;
}

// Finds the project by path and takes its flattened design, which may be nil when the project has
// not been compiled. The design is asked for just with a schematic server present, and the old one
// is forgotten first so that it cannot outlast its project.
void THardDevicePinsPanel::LoadProject() {
    FModel.FPGADesign = nullptr;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    FModel.FPGAProject = workspace && !FModel.ProjectPath.trimmed().isEmpty()
                             ? workspace->DM_GetProjectFromPath(FModel.ProjectPath)
                             : nullptr;
    if (FModel.FPGAProject && sch::SchServer())
        FModel.FPGADesign = FModel.FPGAProject->DM_DocumentFlattened();
}

// There are two reasons to compile: the project has documents but no flattened design yet, or live
// update is on and the design is no longer valid for navigation. With live update off an outdated
// design is good enough to list ports. An embedded project is not compiled.
bool THardDevicePinsPanel::ProjectNeedsCompile() {
    if (!FModel.FPGAProject || Supports<IEmbeddedProject>(FModel.FPGAProject.Get())) return false;
    if (FModel.FPGAProject->DM_LogicalDocumentCount() > 0 && !FModel.FPGADesign) return true;
    return CheckBox_ScanPins->isChecked() && FModel.FPGADesign && !FModel.FPGADesign->DM_ValidForNavigation();
}

// The order is fixed. The project and its design come first, then the chosen PCB component, then
// one link per pin, then BuildPortLinks, which ties those links to both. The grid is filled last
// from the finished links. Stale is cleared at the very end, so a step that throws leaves a stale
// model stale.
void THardDevicePinsPanel::RebuildLinks() {
    FModel.ResetLastValues();
    LoadProject();
    if (FModel.FPGAProject) {
        Band_Project->setText(QStringLiteral("To Project: ") + FModel.FPGAProject->DM_ProjectFileName());
        if (ProjectNeedsCompile()) {
            FModel.FPGAProject->DM_Compile();
            // The design is fetched again because the one read by LoadProject was missing or
            // outdated before the compile.
            FModel.FPGADesign = FModel.FPGAProject->DM_DocumentFlattened();
        }
        Edit_TopDocumentFileName->setText(FModel.FPGADesign ? FModel.FPGADesign->DM_FileName() : QString());
    } else {
        Band_Project->setText(QStringLiteral("No Project Assigned"));
        Edit_TopDocumentFileName->clear();
    }
    if (FRefreshCandidates) RefreshPCBComponentList();
    FModel.LinkPCBComponent(ComboBox_PCBComponent->currentText());
    FModel.BuildScanPinLinks(FJTagDevice, FEntity);
    FModel.BuildPortLinks();
    FillPinList();
    FModel.Stale = false;
}

// Refills the candidates and keeps the user's choice when the same text is still listed. Otherwise
// the first entry, the preferred one, is taken, and an empty list leaves the box disabled with
// nothing selected.
void THardDevicePinsPanel::RefreshPCBComponentList() {
    // Clearing and filling the box would emit currentTextChanged and start a relink from inside
    // the rebuild that called this method.
    const QSignalBlocker blocker(ComboBox_PCBComponent);
    const QString remembered = ComboBox_PCBComponent->currentText();
    FModel.Candidates.DeviceName = DeviceDisplayName();
    FModel.Candidates.FPGAProjectPath = FModel.ProjectPath;
    FModel.Candidates.Rebuild();
    QStringList texts;
    FModel.Candidates.FillStrings(&texts);
    ComboBox_PCBComponent->clear();
    ComboBox_PCBComponent->addItems(texts);
    const int at = texts.indexOf(remembered);
    ComboBox_PCBComponent->setCurrentIndex(at >= 0 ? at : (texts.isEmpty() ? -1 : 0));
    ComboBox_PCBComponent->setEnabled(!texts.isEmpty());
}

// Live update is switched off first, through the check box, so that highlights are cleared and the
// board's live highlight is stopped while the old links still exist. It is switched on again at
// the end if it was on before, which starts everything for the new component. With ARefreshList
// false the candidate list is left as it is.
void THardDevicePinsPanel::RelinkToPCBComponent(bool ARefreshList) {
    const bool live = CheckBox_ScanPins->isChecked();
    CheckBox_ScanPins->setChecked(false);
    FBusy = true;
    FRefreshCandidates = ARefreshList;
    try {
        FModel.DropLinks(false);
        RebuildLinks();
    } catch (const Exception& e) {
        // The error is shown and goes no further, so the flags below are put back and the check
        // box returns to its former state after a failed rebuild too.
        ShowError(e.Message());
    }
    FBusy = false;
    FRefreshCandidates = true;
    CheckBox_ScanPins->setChecked(live);
}

// ---------------------------------------------------------------- the grid

TScanPinLink* THardDevicePinsPanel::LinkOfRow(QTreeWidgetItem* AItem) const {
    // Gives null for a null item and for cell rows, whose data holds no link, so callers use it as
    // the test for a pin row. The pointer belongs to the model: after BuildScanPinLinks the old
    // rows must not be asked again before FillPinList replaces them.
    return AItem ? reinterpret_cast<TScanPinLink*>(AItem->data(0, cLinkRole).value<quintptr>()) : nullptr;
}

// Fills the drop-down with the entity's facts. Rows are found by caption and reused, so a refill
// changes texts in place instead of adding rows. It reads FEntity without a test; FillPinList
// makes sure of it before the call.
void THardDevicePinsPanel::FillDetails() {
    const auto group = [&](const char* AName) {
        return static_cast<QFormLayout*>(
            Panel_Details->findChild<QGroupBox*>(QStringLiteral("Group_") + QString::fromLatin1(AName))
                ->layout());
    };
    const auto row = [](QFormLayout* ALayout, const QString& ACaption, const QString& AText) {
        for (int r = 0; r < ALayout->rowCount(); ++r)
            if (auto* label = qobject_cast<QLabel*>(ALayout->itemAt(r, QFormLayout::LabelRole)->widget()))
                if (label->text() == ACaption) {
                    // Null and empty differ here: a null text leaves the field as it stands, an
                    // empty one clears it. A row made new from a null text starts empty.
                    if (!AText.isNull())
                        static_cast<QLineEdit*>(ALayout->itemAt(r, QFormLayout::FieldRole)->widget())
                            ->setText(AText);
                    return;
                }
        auto* edit = new QLineEdit(AText.isNull() ? QString() : AText);
        edit->setReadOnly(true);
        edit->setObjectName(QStringLiteral("Edit_") + QString(ACaption).remove(u' ').remove(u'-'));
        ALayout->addRow(new QLabel(ACaption), edit);
    };
    IBSDLEntity& entity = *FEntity;
    QFormLayout* tap = group("TAPControllerPins");
    const std::pair<const char*, InterfacePtr<IScanPin>> pins[] = {{"TDI", entity.GetPin_TDI()},
                                                                   {"TDO", entity.GetPin_TDO()},
                                                                   {"TMS", entity.GetPin_TMS()},
                                                                   {"TCK", entity.GetPin_TCK()},
                                                                   {"TRST", entity.GetPin_TRST()}};
    for (const auto& [name, pin] : pins)
        row(tap, QString::fromLatin1(name), pin ? pin->GetPinNumber() : QString());
    QFormLayout* instructions = group("Instructions");
    const int32_t length = entity.GetInstructionLength();
    const std::pair<const char*, uint32_t> opcodes[] = {
        {"EXTEST", entity.GetInstruction_EXTEST()}, {"SAMPLE", entity.GetInstruction_SAMPLE()},
        {"IDCODE", entity.GetInstruction_IDCODE()}, {"USERCODE", entity.GetInstruction_USERCODE()},
        {"CLAMP", entity.GetInstruction_CLAMP()},   {"HIGHZ", entity.GetInstruction_HIGHZ()}};
    for (const auto& [name, opcode] : opcodes)
        row(instructions, QString::fromLatin1(name), InstructionText(opcode, length));
    QFormLayout* general = group("General");
    // The entity gives the speed in hertz: 10000000 is shown as "10.00 MHz".
    row(general, QStringLiteral("Max Clock Speed"),
        QString::number(entity.GetScanClockMaxSpeed() / 1000000.0, 'f', 2) + QStringLiteral(" MHz"));
    row(general, QStringLiteral("Clock Halt Mode"), TextOf(cHaltModes, entity.GetScanClockHaltMode()));
    row(general, QStringLiteral("Compliance"), entity.GetCompliancePattern());
    row(general, QStringLiteral("Entity Name"), entity.GetName());
    row(general, QStringLiteral("Conformance"), entity.GetConformanceStatement());
    row(general, QStringLiteral("Boundary Length"), QString::number(entity.GetBoundaryLength()));
    row(general, QStringLiteral("Instruction Length"), QString::number(length));
    row(general, QStringLiteral("BSDL Filename"), QFileInfo(entity.GetFilename()).fileName());
    row(general, QStringLiteral("Pin Count"), QString::number(entity.GetPinCount()));
    // Padded to eight hex digits, the width of a 32-bit ID code, so 1A2B reads as 00001A2B.
    row(general, QStringLiteral("ID-Code"),
        QStringLiteral("%1").arg(entity.GetIdCode(), 8, 16, QLatin1Char('0')).toUpper());
}

// Rebuilds every row from the model's links, then the pictures and the caption. Without an entity
// the grid is left as it was.
void THardDevicePinsPanel::FillPinList() {
    if (!FEntity) return;
    FFilling = true;
    PinList->setUpdatesEnabled(false);
    // Sorting stays off while rows are added. With it on, Qt could move a row as its texts are
    // set, and the index that AddPinRow stores would not fit.
    PinList->setSortingEnabled(false);
    PinList->clear();
    ApplyColumnVisibility();
    FCellWrappers.clear();
    FillDetails();
    const bool hide = CheckBox_HideUnassignedPins->isChecked();
    for (const auto& link : FModel.PinLinks) {
        link->Row = -1;
        link->LastValue = -1;
        // With "Hide Unassigned I/O Pins" ticked, a pin without a port name gets no row and its
        // live update goes off, which also takes its values out of the documents. A pin that is
        // shown starts with live update on, whatever it was set to before the refill.
        if (!hide || !link->PortName.isEmpty()) {
            AddPinRow(link.get());
            FModel.SetLiveUpdate(link.get(), true);
        } else {
            FModel.SetLiveUpdate(link.get(), false);
        }
    }
    PinList->setSortingEnabled(true);
    PinList->setUpdatesEnabled(true);
    FFilling = false;
    // The pictures look their libraries up again.
    FSymbolLibraryPath.clear();
    UpdatePictures();
    UpdateCaption();
}

// Adds the pin's row, a child row for each boundary cell, and below a cell its control and target
// cells where it has them. UpdateLiveValues relies on this depth when it climbs from a cell to its
// pin.
void THardDevicePinsPanel::AddPinRow(TScanPinLink* ALink) {
    IScanPin* pin = ALink->ScanPin;
    auto* row = new QTreeWidgetItem(PinList);
    ALink->Row = PinList->indexOfTopLevelItem(row);
    row->setData(0, cLinkRole, QVariant::fromValue(quintptr(ALink)));
    QString name = pin->GetPinName();
    const int32_t cells = pin->GetBoundaryCellCount();
    // A pin without a name of its own borrows the first non-empty port id among its cells; the
    // loop ends as soon as one is found.
    if (name.isEmpty())
        for (int32_t i = 0; i < cells && name.isEmpty(); ++i)
            if (const InterfacePtr<IBoundaryCell> cell = pin->GetBoundaryCell(i)) name = cell->GetPortId();
    row->setText(PinColumn_PinName, name);
    row->setText(PinColumn_IO, TextOf(cDirections, pin->GetDirection()));
    row->setText(PinColumn_Kind, TextOf(cKinds, pin->GetKind()));
    // The link has no device pin when none carries this number. The bank and pin-role columns then
    // stay blank rather than read False.
    if (IDevicePin* device = ALink->DevicePin) {
        row->setText(PinColumn_BankNumber, device->GetIOBank());
        row->setText(PinColumn_IOPin, BoolText(device->GetIsIOPin()));
        row->setText(PinColumn_VREFPin, BoolText(device->GetIsVREFPin()));
        row->setText(PinColumn_CLKPin, BoolText(device->GetIsCLKPin()));
        row->setText(PinColumn_ConfigPin, BoolText(device->GetIsSpecialPin()));
    }
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(PinColumn_LiveUpdate, Qt::Checked);
    // The text repeats the check state and other code reads it: UpdateLiveValues and
    // ShowLiveEnabledPins compare it with "True", and "None" marks a cell row. Text and check
    // state have to be changed together, as SetRowEnabled does.
    row->setText(PinColumn_LiveUpdate, QStringLiteral("True"));
    row->setText(PinColumn_Number, pin->GetPinNumber());
    row->setText(PinColumn_PortName, ALink->PortName);
    row->setText(PinColumn_PortDirection, ALink->PortDirection);
    row->setText(PinColumn_IOStandard, ALink->IOStandard);
    row->setText(PinColumn_SlewRate, ALink->SlewRate);
    row->setText(PinColumn_DriveStrength, ALink->DriveStrength);
    // Entry 0 is empty, so the numbers in the names lag the index by one: kind 1 reads BC_0 and
    // kind 11 reads BC_10.
    static const char* const cCellKinds[] = {"",     "BC_0", "BC_1", "BC_2", "BC_3", "BC_4",
                                             "BC_5", "BC_6", "BC_7", "BC_8", "BC_9", "BC_10"};
    for (int32_t i = 0; i < cells; ++i) {
        const InterfacePtr<IBoundaryCell> cell = pin->GetBoundaryCell(i);
        if (!cell) continue;
        FCellWrappers.push_back(std::make_unique<TCellWrapper>(cell.Get()));
        const auto addCell = [&](QTreeWidgetItem* AParent, const QString& ACaption, IBoundaryCell* ACell) {
            auto* item = new QTreeWidgetItem(AParent);
            item->setText(PinColumn_PinName, ACaption);
            item->setText(PinColumn_LiveUpdate, QStringLiteral("None"));
            // The row stores the cell as a bare address and holds no reference, so it depends on
            // the entity keeping its cells for as long as the rows exist.
            item->setData(0, cCellRole, QVariant::fromValue(quintptr(ACell)));
            return item;
        };
        QTreeWidgetItem* item =
            addCell(row, QStringLiteral("Cell %1").arg(cell->GetCellNumber()), cell.Get());
        item->setText(PinColumn_IO, cell->GetPortId());
        item->setText(PinColumn_Kind, TextOf(cCellKinds, cell->GetCellKind()));
        if (const InterfacePtr<IBoundaryCell> control = cell->GetControlCell())
            addCell(item, QStringLiteral("Control Cell %1").arg(control->GetCellNumber()), control.Get());
        if (const InterfacePtr<IBoundaryCell> target = cell->GetTargetCell())
            addCell(item, QStringLiteral("Target Cell %1").arg(target->GetCellNumber()), target.Get());
    }
}

// The one place that switches a pin's row: check state, text, colour and the model's flag change
// together. Rows without a link are ignored, so callers may pass whatever is selected.
void THardDevicePinsPanel::SetRowEnabled(QTreeWidgetItem* AItem, bool AEnable) {
    TScanPinLink* link = LinkOfRow(AItem);
    if (!link) return;
    // Changing the check state emits itemChanged, whose handler calls back into this method. The
    // flag stops that loop.
    FFilling = true;
    AItem->setCheckState(PinColumn_LiveUpdate, AEnable ? Qt::Checked : Qt::Unchecked);
    AItem->setText(PinColumn_LiveUpdate, BoolText(AEnable));
    const QBrush brush = AEnable ? palette().text() : palette().brush(QPalette::Disabled, QPalette::Text);
    for (int c = 0; c < cPinColumnCount; ++c)
        AItem->setForeground(c, brush);
    FFilling = false;
    FModel.SetLiveUpdate(link, AEnable);
}

// The pictures are told once, after the row is switched, as they show just the pins whose live
// update is on.
void THardDevicePinsPanel::PinColumn_LiveUpdateToggleClick(QTreeWidgetItem* AItem, bool AChecked) {
    SetRowEnabled(AItem, AChecked);
    ShowLiveEnabledPins();
}

// Switches all pin rows, or the selected ones, and updates the pictures once at the end rather
// than for each row.
void THardDevicePinsPanel::EnableRows(bool AEnable, bool ASelectedOnly) {
    for (int i = 0; i < PinList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = PinList->topLevelItem(i);
        if (ASelectedOnly && !item->isSelected()) continue;
        SetRowEnabled(item, AEnable);
        // Written again on the next step, changed or not.
        if (TScanPinLink* link = LinkOfRow(item)) link->LastValue = -1;
    }
    ShowLiveEnabledPins();
}

void THardDevicePinsPanel::UpdatePinMenu() {
    const QList<QTreeWidgetItem*> selected = PinList->selectedItems();
    // A selection can consist of cell rows alone. Enabling and disabling work on pins, so at least
    // one pin row has to be selected, while clearing needs any row at all.
    const bool pinRow =
        std::any_of(selected.begin(), selected.end(), [this](auto* item) { return LinkOfRow(item); });
    MenuItem_EnableSelected->setEnabled(pinRow);
    MenuItem_DisableSelected->setEnabled(pinRow);
    MenuItem_ClearSelections->setEnabled(!selected.isEmpty());
}

void THardDevicePinsPanel::MenuItem_ClearSelectionsClick() {
    PinList->clearSelection();
    // Sends the now empty list outright, so that both pictures drop their selection even if the
    // grid emitted no change.
    SendSelectionToPictures(true, true);
}

// ---------------------------------------------------------------- the pictures

namespace {

// The normalised pin numbers of the links that pass, in normalised-number order.
template <class Pass> QString PinListOf(const THardDevicePinModel& AModel, Pass&& APass) {
    // Each number is put after a comma, so pins 12 and 13 give ",12,13" and no pins give an empty
    // text. The order comes from the map's text keys, not from the grid.
    QString list;
    for (const auto& [number, link] : AModel.ByNormalisedPinNumber)
        if (APass(*link)) list += u',' + link->NormalisedPinNumber();
    return list;
}

} // namespace

// The old painters go before new ones are made, so that a section does not hold two pictures at
// once. The listener is shared between them and stays the same object across a renewal.
void THardDevicePinsPanel::CreatePainters() {
    FSymbol.reset();
    FFootprint.reset();
    FSymbol = std::make_unique<TSchComponentPainter>(
        CollapseSection_SchematicSymbol,
        InterfacePtr<IComponentPinSelectionListener>(FPictureListener.Get()));
    FFootprint = std::make_unique<TPCBFootprintPainter>(CollapseSection_PCBFootprint);
    FFootprint->RegisterListener(InterfacePtr<IModelEditorSelectionListener>(FPictureListener.Get()));
}

// Installs the device's library if the user allows it. A relative name is looked for in the
// vendor's folder below the library folder; a name that leads to no file is skipped without a
// message, and the "not found" panels then tell the user.
void THardDevicePinsPanel::InstallDeviceLibrary(const QString& ALibraryName) {
    if (!CheckBox_InstallLibrary->isChecked() || ALibraryName.isEmpty()) return;
    QString path = ALibraryName;
    if (QDir::isRelativePath(path)) {
        const QString vendor = FDevice ? FDevice->GetVendorName() : QString();
        path = QDir(SpecialFolder_VarnoxLibrary()).filePath(vendor + u'/' + ALibraryName);
    }
    const InterfacePtr<IShelvaneManager> libraries = ShelvaneManager();
    if (!libraries || !QFileInfo::exists(path)) return;
    libraries->InstallLibrary(path);
    // A schematic library has its footprints in a file beside it. The suffix is 6 characters long,
    // so "Chip.SchLib" is cut to "Chip." and becomes "Chip.PcbLib".
    if (QFileInfo(path).suffix().compare(QLatin1String("SchLib"), Qt::CaseInsensitive) == 0)
        libraries->InstallLibrary(path.left(path.size() - 6) + QStringLiteral("PcbLib"));
}

// Finds where the symbol and the footprint come from and stores the results in three fields, which
// UpdatePictures reads. Installing comes first so that a library added just now takes part in the
// search. Without a library manager the fields keep what they had.
void THardDevicePinsPanel::FindComponentLibraries() {
    const QString reference = DeviceDisplayName();
    const QString library = DeviceLibraryName();
    InstallDeviceLibrary(library);
    const InterfacePtr<IShelvaneManager> libraries = ShelvaneManager();
    if (!libraries) return;
    QString foundIn;
    FSymbolLibraryPath = libraries->GetComponentLocation(library, reference, foundIn);
    FFootprintModelName = libraries->ModelName(reference, foundIn, QStringLiteral("PCBLIB"), 0);
    // An integrated library carries its footprints itself, so the location of the data file is
    // asked from it instead of being put together from the library's name.
    if (QFileInfo(foundIn).suffix().compare(QLatin1String("IntLib"), Qt::CaseInsensitive) == 0)
        FFootprintLibraryPath = libraries->GetComponentDatafileLocation(
            0, FFootprintModelName, QStringLiteral("PCBLIB"), reference, foundIn);
    else {
        // The footprint library of the same name: a KiCad symbol library's is the ".pretty"
        // folder beside it.
        const QFileInfo info(library);
        const QString suffix = info.suffix().compare(QLatin1String("kicad_sym"), Qt::CaseInsensitive) == 0
                                   ? QStringLiteral(".pretty")
                                   : QStringLiteral(".PcbLib");
        // QFileInfo gives "." as the path of a bare file name, and that is left out: "Chip.SchLib"
        // becomes "Chip.PcbLib", while "Parts/Chip.kicad_sym" becomes "Parts/Chip.pretty".
        FFootprintLibraryPath = info.path() == QLatin1String(".")
                                    ? info.completeBaseName() + suffix
                                    : info.path() + u'/' + info.completeBaseName() + suffix;
    }
}

// Shows each picture or its "not found" message. The lookup runs just while one of the three
// library fields is empty, so clearing FSymbolLibraryPath is how other methods ask for a fresh
// search.
void THardDevicePinsPanel::UpdatePictures() {
    if (FSymbolLibraryPath.isEmpty() || FFootprintModelName.isEmpty() || FFootprintLibraryPath.isEmpty())
        FindComponentLibraries();
    const QString reference = DeviceDisplayName();
    const QString tail = QStringLiteral(" cannot be found in installed libraries. Please install library ") +
                         DeviceLibraryName() + QStringLiteral(" and click here to try again.");
    Panel_SchematicSymbolNotFound->findChild<QLabel*>()->setText(
        QStringLiteral("Schematic symbol with library reference ") + reference + tail);
    Panel_PCBFootprintNotFound->findChild<QLabel*>()->setText(
        QStringLiteral("Footprint model with library reference ") + reference + tail);
    const bool symbol = !FSymbolLibraryPath.isEmpty();
    Panel_SchematicSymbolNotFound->setVisible(!symbol);
    if (symbol) {
        FSymbol->Show();
        FSymbol->ShowComponent(reference, FSymbolLibraryPath);
        // Builds two texts in one pass over the assigned pins. With pin 12 on port CLK and pin 13
        // on LED, renaming is "12=CLK|13=LED" and assigned is ",12,13". Renaming comes after
        // ShowComponent, which sets the component afresh on each view.
        QString renaming, assigned;
        for (const auto& [number, link] : FModel.ByNormalisedPinNumber)
            if (!link->PortName.isEmpty()) {
                renaming += (renaming.isEmpty() ? QString() : QStringLiteral("|")) +
                            link->NormalisedPinNumber() + u'=' + link->PortName;
                assigned += u',' + link->NormalisedPinNumber();
            }
        if (CheckBox_HideUnassignedPins->isChecked()) FSymbol->ShowPinsOnly(assigned);
        FSymbol->RenamePins(renaming);
    } else {
        FSymbol->Hide();
    }
    // The footprint needs both a model name and a library, and is judged apart from the symbol:
    // one picture can be shown while the other reports that it was not found.
    const bool footprint = !FFootprintModelName.isEmpty() && !FFootprintLibraryPath.isEmpty();
    Panel_PCBFootprintNotFound->setVisible(!footprint);
    if (footprint) {
        FFootprint->Show();
        FFootprint->DrawFootprint(FFootprintModelName, FFootprintLibraryPath);
        if (CheckBox_HideUnassignedPins->isChecked())
            FFootprint->ShowPinsOnly(
                PinListOf(FModel, [](const TScanPinLink& ALink) { return !ALink.PortName.isEmpty(); }));
    } else {
        FFootprint->Hide();
    }
}

void THardDevicePinsPanel::Panel_SchematicSymbolNotFoundClick() {
    // Clearing the path forces a new search, even if the symbol was found and just the footprint
    // is missing. Both "not found" panels come here.
    FSymbolLibraryPath.clear();
    UpdatePictures();
}

void THardDevicePinsPanel::CheckBox_InstallLibraryClick() {
    // isHidden tells whether the message itself was hidden. A test with isVisible would also fail
    // while the whole panel or its section is out of sight.
    if (CheckBox_InstallLibrary->isChecked() &&
        (!Panel_SchematicSymbolNotFound->isHidden() || !Panel_PCBFootprintNotFound->isHidden()))
        UpdatePictures();
}

// Marks the pins that read 1; a toggling pin, value 2, is not among them. A collapsed section is
// passed over, which saves the drawing on each timer step.
void THardDevicePinsPanel::HighlightHighPins() {
    const QString high =
        PinListOf(FModel, [](const TScanPinLink& ALink) { return ALink.ScanPin->GetCurrentValue() == 1; });
    if (!CollapseSection_SchematicSymbol->Collapsed()) FSymbol->HighlightPins(high);
    if (!CollapseSection_PCBFootprint->Collapsed()) FFootprint->HighlightPins(high);
}

// Limits both pictures to the pins whose row reads "True". Pins hidden from the grid have no row
// and so drop out of the pictures as well.
void THardDevicePinsPanel::ShowLiveEnabledPins() {
    QString list;
    for (int i = 0; i < PinList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = PinList->topLevelItem(i);
        if (TScanPinLink* link = LinkOfRow(item);
            link && item->text(PinColumn_LiveUpdate) == QLatin1String("True"))
            list += u',' + link->NormalisedPinNumber();
    }
    FSymbol->ShowPinsOnly(list);
    FFootprint->ShowPinsOnly(list);
}

// Collects the selected pin rows, skips selected cell rows, and hands the list to the pictures
// asked for. An empty selection sends an empty list.
void THardDevicePinsPanel::SendSelectionToPictures(bool AToSymbol, bool AToFootprint) {
    QString list;
    for (QTreeWidgetItem* item : PinList->selectedItems())
        if (TScanPinLink* link = LinkOfRow(item)) list += u',' + link->NormalisedPinNumber();
    if (AToSymbol) FSymbol->ShowPinsAsSelected(list);
    if (AToFootprint) FFootprint->ShowPinsAsSelected(list);
}

// Makes the grid's selection equal to the list from one picture: pins in the list are selected and
// all others deselected. Empty parts are skipped, so the leading comma in ",12,13" does no harm.
void THardDevicePinsPanel::SelectPinsFromPicture(bool AFromFootprint, const QString& APinList) {
    const QStringList pins = APinList.split(u',', Qt::SkipEmptyParts);
    {
        // Blocking the signals stops each setSelected from sending an unfinished selection back to
        // the pictures.
        const QSignalBlocker blocker(PinList);
        FSelecting = true;
        for (int i = 0; i < PinList->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = PinList->topLevelItem(i);
            if (TScanPinLink* link = LinkOfRow(item))
                item->setSelected(pins.contains(link->NormalisedPinNumber()));
        }
        FSelecting = false;
    }
    // The selection goes to the other picture alone; the one it came from shows it already, and
    // sending it back could start a round of notifications.
    SendSelectionToPictures(AFromFootprint, !AFromFootprint);
}

// Switches each pin linked to the given net, and answers whether there was one. Nets are compared
// by address, so the caller has to pass the very object that the links hold. Pins without a row in
// the grid are not reached.
bool THardDevicePinsPanel::LiveUpdateNet(INet* ANet, bool AEnable) {
    bool matched = false;
    for (int i = 0; i < PinList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = PinList->topLevelItem(i);
        TScanPinLink* link = LinkOfRow(item);
        if (!link) continue;
        const bool onNet = std::any_of(link->NetLinks.begin(), link->NetLinks.end(),
                                       [&](const auto& netLink) { return netLink->Net.Get() == ANet; });
        if (!onNet) continue;
        SetRowEnabled(item, AEnable);
        matched = true;
    }
    PinList->viewport()->update();
    return matched;
}

// ---------------------------------------------------------------- live update

namespace {

// The value column's pictures of 0, 1 and a toggling pin (2), with their descriptions.
void ShowValue(QTreeWidgetItem* AItem, int32_t AValue) {
    // The three icons are drawn once, on the first call, and shared by all rows afterwards.
    static const std::array<QIcon, 3> images = [] {
        std::array<QIcon, 3> made;
        for (int v = 0; v < 3; ++v) {
            QPixmap picture(12, 12);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QColor(60, 60, 60));
            painter.setBrush(v == 1 ? QColor(230, 30, 30) : QColor(90, 90, 90));
            painter.drawEllipse(QRectF(1, 1, 10, 10));
            // Qt measures pie angles in sixteenths of a degree, counter-clockwise from three
            // o'clock. Starting at 90 degrees and running 180 covers the left half, so a toggling
            // pin is a grey disc with a red left side.
            if (v == 2) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(230, 30, 30));
                painter.drawPie(QRectF(1, 1, 10, 10), 90 * 16, 180 * 16);
            }
            made[size_t(v)] = QIcon(picture);
        }
        return made;
    }();
    AItem->setText(PinColumn_Value, QString::number(AValue));
    // A value outside 0 to 2, such as -1, is shown as its number without a picture; the test also
    // keeps it from indexing past the array.
    const bool known = AValue >= 0 && AValue <= 2;
    AItem->setIcon(PinColumn_Value, known ? images[size_t(AValue)] : QIcon());
    AItem->setToolTip(PinColumn_Value, AValue == 2 ? QStringLiteral("Toggling") : QString::number(AValue));
}

} // namespace

void THardDevicePinsPanel::UpdateLiveValues() {
    // Walks a row and all its descendants. The text of the check cell decides: "True" shows the
    // pin's value, "None" a cell's value if its pin is on, and anything else, such as "False",
    // leaves the old value standing.
    const std::function<void(QTreeWidgetItem*)> visit = [&](QTreeWidgetItem* AItem) {
        if (AItem->text(PinColumn_LiveUpdate) == QLatin1String("True")) {
            if (TScanPinLink* link = LinkOfRow(AItem)) ShowValue(AItem, link->ScanPin->GetCurrentValue());
        } else if (AItem->text(PinColumn_LiveUpdate) == QLatin1String("None")) {
            // A cell row follows its pin's check cell.
            QTreeWidgetItem* pinRow = AItem;
            // Cells can lie one or two levels below their pin, so the climb goes on to the top
            // row.
            while (pinRow->parent())
                pinRow = pinRow->parent();
            const auto* cell = reinterpret_cast<IBoundaryCell*>(AItem->data(0, cCellRole).value<quintptr>());
            if (cell && pinRow->text(PinColumn_LiveUpdate) == QLatin1String("True"))
                ShowValue(AItem, const_cast<IBoundaryCell*>(cell)->GetCurrentValue());
        }
        for (int i = 0; i < AItem->childCount(); ++i)
            visit(AItem->child(i));
    };
    // Writing texts and icons emits itemChanged for each cell; the flag keeps the check handler
    // out of it.
    FFilling = true;
    for (int i = 0; i < PinList->topLevelItemCount(); ++i)
        visit(PinList->topLevelItem(i));
    FFilling = false;
}

// One full step: read the chain, then show the values in the grid, the pictures and the documents.
// The read has to come first, because the other three take the values it leaves in the scan pins.
// A panel that is out of sight, or has no entity or device, skips the step and puts no load on the
// chain.
void THardDevicePinsPanel::LiveUpdateStep() {
    if (!isVisible() || !FEntity || !FJTagDevice) return;
    const QString failed =
        QStringLiteral("The pin states of %1 could not be read from the JTAG chain").arg(DeviceDisplayName());
    bool read = false;
    try {
        read = FJTagDevice->ReadPinStatesFromChain(FEntity);
    } catch (const Exception& e) {
        // Both ways of failing, an exception and a false result, leave as an Exception with the
        // device's name in it, so TimerStep and Button_UpdateClick need a single handler.
        throw Exception(failed + QStringLiteral(": ") + e.Message());
    }
    if (!read) throw Exception(failed);
    UpdateLiveValues();
    HighlightHighPins();
    FModel.PushPinStates();
}

// Runs a step unless the links were dropped. After three failed steps and a good one, the user has
// seen one message, FFailuresReported has gone up by 1, and the status label is empty again.
void THardDevicePinsPanel::TimerStep() {
    if (FModel.Stale) return;
    try {
        LiveUpdateStep();
        if (FStepFailed) Label_LiveUpdateStatus->clear();
        FStepFailed = false;
    } catch (const Exception& e) {
        // Once per run of failures; the timer keeps going and the next success re-arms it.
        if (FStepFailed) return;
        // Set before the message is shown, so a step that fails while the message is still open
        // counts as part of the same run and stays silent.
        FStepFailed = true;
        ++FFailuresReported;
        Label_LiveUpdateStatus->setText(e.Message());
        ShowError(e.Message());
    }
}

// Reports each failure, unlike the timer, because the user asked for this step. The timer's
// failure state is left alone.
void THardDevicePinsPanel::Button_UpdateClick() {
    try {
        LiveUpdateStep();
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
}

// Uses the timer manager when the constructor registered a handler there, and the panel's own
// timer otherwise.
void THardDevicePinsPanel::SetLiveUpdateEnabled(bool AEnabled) {
    if (FTimerManager && FTimerId != 0)
        FTimerManager->SetHandlerEnabled(FTimerId, AEnabled);
    else if (FOwnTimer)
        AEnabled ? FOwnTimer->start() : FOwnTimer->stop();
}

// Runs on each change of the box, by the user or by code. It switches the timer, the schematic
// probes and the board's live highlight together, and then sees whether the links need to be made
// again.
void THardDevicePinsPanel::CheckBox_ScanPinsClick() {
    const bool on = CheckBox_ScanPins->isChecked();
    if (!on) {
        // The values are removed while the net links still exist, since those are the way to the
        // objects that show them. Forgetting the last values makes the first step after switching
        // on write every pin, changed or not.
        FModel.ClearAllHighlights();
        FModel.ResetLastValues();
    }
    FStepFailed = false;
    SetLiveUpdateEnabled(on);
    if (const InterfacePtr<ISch_ServerInterface> server = sch::SchServer())
        server->SetState_ProbesTimerEnabled(on);
    if (FModel.PCBDocument)
        if (const InterfacePtr<IPCB_ServerInterface> pcb = PCBServer()) {
            const QString path = FModel.PCBDocument->DM_FullPath();
            if (on) {
                pcb->DocumentLiveHighlight_Start(path);
            } else {
                // The view is redrawn after the stop, so the board loses the highlights that were
                // on it.
                pcb->DocumentLiveHighlight_Stop(path);
                pcb->RefreshDocumentView(path);
            }
        }
    // Switching on makes ProjectNeedsCompile stricter: a design that served for listing ports may
    // not be valid for navigation. Its links are then dropped, and the rebuild below compiles the
    // project. With FBusy set, the rebuild is left to whoever set it.
    if (ProjectNeedsCompile()) FModel.DropLinks(on);
    if (FModel.Stale && !FBusy) Rebuild();
}

// ---------------------------------------------------------------- notifications

void THardDevicePinsPanel::ReceiveNotification(INotification* ANotification) {
    if (!ANotification) return;
    if (InterfacePtr<IDocumentNotification> document; Supports(ANotification, document)) {
        const InterfacePtr<IServerDocument> serverDocument = document->GetServerDocument();
        if (!serverDocument || FBusy) return;
        FBusy = true;
        const int32_t code = document->GetCode();
        const QString kind = serverDocument->GetKind();
        const QString path = serverDocument->GetFileName();
        const bool isProject = SameText(kind, QStringLiteral("FPGAPROJECT")) ||
                               SameText(kind, QStringLiteral("PCBPROJECT")) ||
                               SameText(kind, QStringLiteral("EMBEDDEDPROJECT"));
        const auto isOurProject = [&](const QString& AProjectPath) {
            const InterfacePtr<IWorkspace> workspace = GetWorkspace();
            const InterfacePtr<IProject> project =
                workspace ? workspace->DM_GetProjectFromPath(AProjectPath) : nullptr;
            // The test for nil matters: without it, a path that is unknown to the workspace would
            // give nil and equal an FPGA or PCB project that is not set.
            return project &&
                   (project.Get() == FModel.FPGAProject.Get() || project.Get() == FModel.PCBProject.Get());
        };
        if (code == cDocumentCompiling || code == cDocumentCompiled) {
            // A project's event names the project itself. For any other document the owning
            // project is looked up through the workspace, and a document that has none is passed
            // over.
            QString projectPath = isProject ? path : QString();
            if (!isProject)
                if (const InterfacePtr<IWorkspace> workspace = GetWorkspace())
                    if (const InterfacePtr<IDocument> known = workspace->DM_GetDocumentFromPath(path))
                        if (const InterfacePtr<IProject> project = known->DM_Project())
                            projectPath = project->DM_ProjectFullPath();
            if (!projectPath.isEmpty() && isOurProject(projectPath))
                FModel.DropLinks(CheckBox_ScanPins->isChecked());
        } else if (code == cDocumentNameChanging || code == cDocumentBeforeClose) {
            // A linked document that is renamed or closed takes the links with it. For a project
            // file the project is compared; a schematic or PCB document counts when its path is in
            // DocumentLinks, whose keys ignore letter case.
            bool linked = isProject && isOurProject(path);
            if (!linked && (SameText(kind, QStringLiteral("SCH")) || SameText(kind, QStringLiteral("PCB"))))
                linked = FModel.DocumentLinks.count(path) > 0;
            if (linked) FModel.DropLinks(CheckBox_ScanPins->isChecked());
        }
        FBusy = false;
        return;
    }
    InterfacePtr<IKorvoNotification> korvo;
    if (!Supports(ANotification, korvo) || FBusy) return;
    // The same notification object can arrive more than once and is handled once. Keeping a
    // counted reference to it also means that its address cannot be reused by a later
    // notification, which would then be mistaken for it.
    if (FLastKorvoNotification && FLastKorvoNotification.Get() == static_cast<INotification*>(ANotification))
        return;
    FBusy = true;
    try {
        const int32_t code = korvo->GetCode();
        if (code == 3) {
            // Links dropped by earlier document events are made again here, so several events in a
            // row cost a single rebuild.
            if (FModel.Stale) RebuildLinks();
        } else if (code == 6 && IsGenericDevice() && FJTagDevice) {
            FJTagDevice->ReloadBSDL();
            // The entity is kept as a bare pointer, so it has to be taken again after the reload
            // and before anything reads pins through it.
            FEntity = FJTagDevice->GetBSDL().Get();
            // The new data may name another part: its pictures are looked up afresh.
            FSymbolLibraryPath.clear();
            CreatePainters();
            FModel.DropLinks(CheckBox_ScanPins->isChecked());
            RebuildLinks();
        }
    } catch (...) {
        FBusy = false;
        throw;
    }
    FBusy = false;
    // Stored after the work succeeded; a notification whose handling threw is tried again if it
    // comes back.
    FLastKorvoNotification = ANotification;
}

// ---------------------------------------------------------------- made and removed

THardDevicePinsPanel* CreateHardDevicePinsPanel(IKorvoDevice* ADevice, IJTagDevice* AJTagDevice) {
    // The panel is handed to a view, which owns it from here on, and PanelViews keeps that view
    // alive. Without a client the panel still works, but as a plain widget that nobody has placed.
    auto* panel = new THardDevicePinsPanel(ADevice, AJTagDevice);
    const InterfacePtr<IServerView> view(new THardDevicePinsPanelView(panel->ViewName(), panel));
    PanelViews()[panel] = view;
    if (const InterfacePtr<IClient> client = Client()) {
        // The size the panel is made with: the window that takes the view in may fit the
        // panel to its own first size meanwhile.
        const QSize size = panel->size();
        // The view is registered before the resize, because the GUI manager finds the panel by its
        // view name.
        client->AddServerView(view);
        if (const InterfacePtr<IGUIManager> gui = client->GetGUIManager())
            gui->ResizePanel(panel->ViewName(), size.width() + 12, size.height() + 12);
    }
    return panel;
}

void RemoveHardDevicePinsPanel(THardDevicePinsPanel*& APanel) {
    // The caller's pointer is cleared first, so code that runs during the removal already sees
    // null. A null panel is accepted and ignored.
    THardDevicePinsPanel* panel = std::exchange(APanel, nullptr);
    if (!panel) return;
    const auto found = PanelViews().find(panel);
    // A panel without a view in the map has no owner there, so it is deleted directly.
    if (found == PanelViews().end()) {
        delete panel;
        return;
    }
    // This local reference keeps the view, and with it the panel, alive after the map entry is
    // gone; the panel's name is still needed to unregister the view. When the last reference goes,
    // the view's destructor deletes the panel.
    const InterfacePtr<IServerView> view = found->second;
    PanelViews().erase(found);
    if (const InterfacePtr<IClient> client = Client())
        if (const InterfacePtr<IServerView> registered = client->GetServerViewFromName(panel->ViewName()))
            client->RemoveServerView(registered);
}
