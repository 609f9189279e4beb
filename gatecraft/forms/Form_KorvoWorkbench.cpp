/*
 * Shows the devices view: a status bar with the Live box, one column per visible port, and a tree
 * of the projects' cores. Notifications and window events rebuild these parts from the workbench
 * object. The current port group decides which ports are visible; the selection is a port id plus
 * one index per device row, looked up again at each use. Menu entries travel as text through
 * RunCommand to a shared handler. Changes are nested in BeginUpdate and EndUpdate, so the columns
 * are laid out once, when the outermost update ends.
 */
#include "gatecraft/forms/Form_KorvoWorkbench.h"

#include <span>

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QFileInfo>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "gatecraft/forms/DevicePanels.h"
#include "gatecraft/model/Finally.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPScrollBoxWrapper.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/plugin/images/RT_Images.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace gatecraft {

namespace {

// Stands in the place of a port id when the group is not a single port. SetViewState compares
// against it to choose between showing all ports but the virtual one and showing one port.
const QString cAll = QStringLiteral("ALL");
const QString cAllCaption = QStringLiteral("All Connected Devices");
const QString cVirtualCaption = QStringLiteral("Virtual Device List");
constexpr int cBorder = 8;
constexpr int cTopHeight = 33;
constexpr int cSpacer = 3;

// One handler serves all windows of this class. It is returned by reference so that the
// constructor and SetCommandHandler can replace it in place.
TKorvoWorkbenchForm::TCommandHandler& CommandHandler() {
    static TKorvoWorkbenchForm::TCommandHandler handler;
    return handler;
}

// The window whose command is being carried out, for the handler that needs its selection.
TKorvoWorkbenchForm*& SendingForm() {
    // Null except while RunCommand is at work, which sets it and puts the earlier value back.
    static TKorvoWorkbenchForm* form = nullptr;
    return form;
}

// Names the picture for a connection state. While live, 0 is an error, 3 is connected, and any
// other value, known or not, counts as still in progress: state 2 gives Image_Running, drawn in
// amber. When not live, only state 4 stands out, as Image_Missing.
QString ConnectionStatusPicture(bool ALive, int32_t AState) {
    if (!ALive) return AState == 4 ? QStringLiteral("Image_Missing") : QStringLiteral("Image_Disabled");
    switch (AState) {
    case 0:
        return QStringLiteral("Image_Missing");
    case 3:
        return QStringLiteral("Image_UpToDate");
    default:
        return QStringLiteral("Image_Running");
    }
}

// A name that is not listed gets the grey of the last line. Picture() relies on that grey to tell
// status pictures from the others, so a new status colour must differ from it.
QColor StatusColour(const QString& APicture) {
    if (APicture == QStringLiteral("Image_UpToDate")) return QColor(40, 170, 60);
    if (APicture == QStringLiteral("Image_Running")) return QColor(230, 170, 30);
    if (APicture == QStringLiteral("Image_Missing") || APicture == QStringLiteral("Image_Failed"))
        return QColor(220, 50, 50);
    if (APicture == QStringLiteral("Image_OutOfDate")) return QColor(240, 200, 40);
    if (APicture == QStringLiteral("Image_Cancelled")) return QColor(200, 110, 40);
    return QColor(150, 150, 150);
}

// One entry of a named menu: a process of the devices view with its parameters. An entry
// with a list key stands for a list: one item per position n = 1, 2, ... of the commands'
// list, with "|<key>=n" appended, for as long as the state query shows the position.
struct TMenuEntry {
    const char* Caption; // nullptr: a separator
    // Process and Parameters are the text the state query and the command both receive. A process
    // name has to be known to QueryCommandState and to RunWorkbenchCommand, or the entry cannot
    // both show and run.
    const char* Process = "";
    const char* Parameters = "";
    const char* ListKey = nullptr;
    const char* Submenu = nullptr; // entries with the same submenu go into one sub-menu
};

// The longest list a menu offers; the commands' lists end well before it.
constexpr int cMaxListEntries = 64;

// The tables list candidates, not the final menu: BuildNamedMenu asks for the state of each entry
// and drops those that are not visible. Table order is menu order, and a sub-menu appears where
// its first entry stands. An empty caption is used with a list key, where the query supplies the
// text.
const TMenuEntry cBoardMenu[] = {
    {"Instrument", "DeviceAction", "Target=BoardDevice|Action=ShowViewer"},
    {"Configuration...", "DeviceAction", "Target=BoardDevice|Action=ShowConfiguration"},
    {"Current Sense...", "DeviceAction", "Target=BoardDevice|Action=ShowCurrentSense"},
    {nullptr},
    {"New FPGA Project", "DeviceAction", "Target=BoardDevice|Action=ConfigureFpgaProject|NewProject=True",
     nullptr, "Configure FPGA Project"},
    {"", "DeviceAction", "Target=BoardDevice|Action=ConfigureFpgaProject", "ConfigIndex",
     "Configure FPGA Project"},
    {nullptr},
    {"Update Firmware", "DeviceAction", "Target=BoardDevice|Action=UpdateFirmware"},
    {"Update Firmware Automatically", "DeviceAction", "Target=BoardDevice|Action=ToggleFirmwareAutoUpdate"},
    {nullptr},
    {"About...", "DeviceAction", "Target=BoardDevice|Action=ShowAboutDialog"},
};

// Two list entries may share one sub-menu, as with ConfigIndex and TopicalIndex under Change
// Device. Each list counts from 1 and ends on its own, so the items of the second follow those of
// the first.
const TMenuEntry cHardMenu[] = {
    {"Instrument", "DeviceAction", "Target=HardDevice|Action=ShowViewer"},
    {nullptr},
    // A processor on the hard chain runs the program of its embedded project, compiled and
    // downloaded here or by its stages in the flow strip: these show for processors only.
    {"Pause", "DeviceAction", "Target=HardDevice|Action=PauseProcessor"},
    {"Continue", "DeviceAction", "Target=HardDevice|Action=ContinueProcessor"},
    {"Reset", "DeviceAction", "Target=HardDevice|Action=ResetProcessor"},
    {"Single Step", "DeviceAction", "Target=HardDevice|Action=SingleStepProcessor"},
    {"Start Debugging", "DeviceAction", "Target=HardDevice|Action=StartDebug"},
    {"End Debugging", "DeviceAction", "Target=HardDevice|Action=EndDebug"},
    {"Compile Program", "DeviceAction", "Target=HardDevice|Action=CompileProgram"},
    {"Download Program", "DeviceAction", "Target=HardDevice|Action=DownloadProgram"},
    {nullptr},
    {"Download To Device", "DeviceAction", "Target=HardDevice|Action=DownloadToDevice"},
    {"Choose File And Download...", "DeviceAction", "Target=HardDevice|Action=ChooseAndDownload"},
    {"Reset Device", "DeviceAction", "Target=HardDevice|Action=ResetDevice"},
    {"Configure Flash", "DeviceAction", "Target=HardDevice|Action=Flash_ConfigureDevice", nullptr, "Flash"},
    {"Download To Flash", "DeviceAction", "Target=HardDevice|Action=Flash_DownloadDevice", nullptr, "Flash"},
    {"Choose File And Download To Flash...", "DeviceAction",
     "Target=HardDevice|Action=Flash_ChooseAndDownload", nullptr, "Flash"},
    {"Reset From Flash", "DeviceAction", "Target=HardDevice|Action=Flash_ResetDevice", nullptr, "Flash"},
    {"Configure JTAG ID Mapping...", "DeviceAction", "Target=HardDevice|Action=ConfigureJTAGIdMapping"},
    {nullptr},
    {"", "Configure", "Action=ChangeDevice", "ConfigIndex", "Change Device"},
    {"", "Configure", "Action=ChangeDevice", "TopicalIndex", "Change Device"},
    {"", "Configure", "Action=SwitchDevices", "ConfigIndex", "Switch Device"},
    {"", "Configure", "Action=SwitchDevices", "IDIndex", "Switch Device"},
    {"Choose Compatible Device...", "Configure", "Action=ChooseCompatibleHardDevice"},
    {"Change Device...", "Configure", "Action=EditCurrentHardDevice"},
    {"Search For Device...", "Configure", "Action=EditCurrentHardDeviceSearch"},
    {"Remove Device", "Configure", "Action=RemoveCurrentHardDevice"},
    {nullptr},
    {"About...", "DeviceAction", "Target=HardDevice|Action=ShowAboutDialog"},
};

// The three instrument entries at the top differ in their action and InRack parameter. Which of
// them a user sees is settled by the state query, not by this table.
const TMenuEntry cSoftMenu[] = {
    {"Instrument", "DeviceAction", "Target=SoftDevice|Action=ShowViewer"},
    {"Show Instrument", "DeviceAction", "Target=SoftDevice|Action=ShowViewer|InRack=False"},
    {"Hide Instrument", "DeviceAction", "Target=SoftDevice|Action=HideViewer|InRack=True"},
    {nullptr},
    {"Pause", "DeviceAction", "Target=SoftDevice|Action=PauseProcessor"},
    {"Continue", "DeviceAction", "Target=SoftDevice|Action=ContinueProcessor"},
    {"Reset", "DeviceAction", "Target=SoftDevice|Action=ResetProcessor"},
    {"Single Step", "DeviceAction", "Target=SoftDevice|Action=SingleStepProcessor"},
    {nullptr},
    {"Start Debugging", "DeviceAction", "Target=SoftDevice|Action=StartDebug"},
    {"End Debugging", "DeviceAction", "Target=SoftDevice|Action=EndDebug"},
    {"Compile Program", "DeviceAction", "Target=SoftDevice|Action=CompileProgram"},
    {"Download Program", "DeviceAction", "Target=SoftDevice|Action=DownloadProgram"},
    {"Write To Flash...", "DeviceAction", "Target=SoftDevice|Action=WriteToFlash"},
    {nullptr},
    {"", "Configure", "Action=SwitchSoftDevices", "IDIndex", "Switch Device"},
    {nullptr},
    {"About...", "DeviceAction", "Target=SoftDevice|Action=ShowAboutDialog"},
};

// Add Device... sends the same action as the two lists above it but without an index, and that
// missing index is the only thing that sets it apart from a listed item.
const TMenuEntry cNoDeviceMenu[] = {
    {"", "Configure", "Action=AddHardDevice", "ConfigIndex", "Add Device"},
    {"", "Configure", "Action=AddHardDevice", "TopicalIndex", "Add Device"},
    {"Add Device...", "Configure", "Action=AddHardDevice"},
    {"Search For Device...", "Configure", "Action=AddHardDeviceSearch"},
    {nullptr},
    {"Edit Device List...", "Configure", "Action=EditDeviceList"},
};

// Processor menus are matched by prefix, so whatever follows "MNGatecraft_Processor_" leads to the
// same table. An unknown name gives an empty span, and with it an empty menu. The spans point into
// tables that last as long as the program.
std::span<const TMenuEntry> MenuEntries(const QString& AName) {
    if (AName == QStringLiteral("MNGatecraft_CurrentBoard")) return cBoardMenu;
    if (AName == QStringLiteral("MNGatecraft_CurrentDevice")) return cHardMenu;
    if (AName == QStringLiteral("MNGatecraft_NoDevice")) return cNoDeviceMenu;
    if (AName.startsWith(QStringLiteral("MNGatecraft_Processor_"))) return cSoftMenu;
    return {};
}

// Asks the command group that would carry out the entry whether it is visible, enabled and
// checked. With no commands installed, or a process not named here, the state comes back as it was
// constructed.
TWorkbenchCommandState QueryCommandState(const QString& AProcess, const QString& AParameters) {
    TWorkbenchCommandState state;
    TKorvoWorkbenchCommands* commands = WorkbenchCommands();
    if (!commands) return state;
    if (AProcess == QStringLiteral("DeviceAction"))
        commands->DeviceActions.GetDeviceActionState(AParameters, state);
    else if (AProcess == QStringLiteral("Configure"))
        commands->Configuration.GetConfigureState(AParameters, state);
    else if (AProcess == QStringLiteral("FlowAction"))
        commands->Flows.GetFlowActionState(AParameters, state);
    else if (AProcess == QStringLiteral("RunDiagnostic"))
        commands->Diagnostics.GetRunDiagnosticState(AParameters, state);
    return state;
}

// Why a sub-menu of a device's menu has nothing to offer, when none of its entries said.
QString EmptySubmenuReason(const QString& ASubmenu) {
    // These texts are the fallback. BuildNamedMenu prefers the reason that a hidden entry of the
    // sub-menu gave for itself. The names must match the Submenu texts of the tables.
    if (ASubmenu == QLatin1String("Flash"))
        return QStringLiteral("This device has no configuration flash that its driver can program");
    if (ASubmenu == QLatin1String("Change Device") || ASubmenu == QLatin1String("Switch Device"))
        return QStringLiteral("No other device of the same kind is in the device library or the project's "
                              "configurations: Change Device... lists every device");
    if (ASubmenu == QLatin1String("Add Device"))
        return QStringLiteral(
            "No device of the project's configurations is missing here: Add Device... lists "
            "every device");
    if (ASubmenu == QLatin1String("Configure FPGA Project"))
        return QStringLiteral("No FPGA project of the workspace targets this board");
    return QStringLiteral("Nothing applies to this device now");
}

// Separators only between groups of shown entries.
void TidySeparators(QMenu* AMenu) {
    // The last action that was kept. A separator goes when nothing was kept before it or when the
    // one before is a separator too; the last line takes off a trailing one. So "-, A, -, -, B, -"
    // becomes "A, -, B". A disabled sub-menu counts as an entry and keeps its separators.
    QAction* previous = nullptr;
    for (QAction* action : AMenu->actions()) {
        if (action->isSeparator() && (!previous || previous->isSeparator())) {
            AMenu->removeAction(action);
            continue;
        }
        previous = action;
    }
    if (previous && previous->isSeparator()) AMenu->removeAction(previous);
}

} // namespace

// Returns the handler that was in place, so a caller can put it back later. If an empty handler is
// set, RunCommand does nothing until another one is set or the next window's constructor installs
// the default.
TKorvoWorkbenchForm::TCommandHandler TKorvoWorkbenchForm::SetCommandHandler(TCommandHandler AHandler) {
    return std::exchange(CommandHandler(), std::move(AHandler));
}

// Carries out a command by handing it to the matching command group. DeviceAction and RunProcess
// work without a window; the other commands need AForm for its menu, its focused soft device or
// its dragged device, and do nothing when it is null.
void TKorvoWorkbenchForm::RunWorkbenchCommand(TKorvoWorkbenchForm* AForm, TCommand ACommand,
                                              const QString& AParameter) {
    TKorvoWorkbenchCommands* installed = WorkbenchCommands();
    if (!installed) return;
    TKorvoWorkbenchCommands& commands = *installed;
    switch (ACommand) {
    case eCommand_DeviceAction:
        commands.DeviceActions.DeviceAction(AParameter);
        break;
    case eCommand_ShowMenu:
        if (AForm) {
            QMenu* menu = AForm->BuildNamedMenu(AParameter);
            // popup() returns while the menu is still open, so the menu cannot be deleted here; it
            // deletes itself when it closes.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(QCursor::pos());
        }
        break;
    case eCommand_RunProcess: {
        // Splits at the first bar only, as the parameters contain bars of their own.
        // "Gatecraft:DeviceAction|Target=HardDevice|Action=ShowViewer" gives the process
        // "DeviceAction" and the parameters "Target=HardDevice|Action=ShowViewer". Without a bar,
        // indexOf gives -1, left(-1) keeps the whole text and the parameters are empty.
        const qsizetype bar = AParameter.indexOf(u'|');
        const QString process = AParameter.left(bar).section(u':', 1);
        const QString parameters = bar < 0 ? QString() : AParameter.mid(bar + 1);
        if (process == QStringLiteral("DeviceAction"))
            commands.DeviceActions.DeviceAction(parameters);
        else if (process == QStringLiteral("Configure"))
            commands.Configuration.Configure(parameters);
        else if (process == QStringLiteral("FlowAction"))
            commands.Flows.FlowAction(parameters);
        else if (process == QStringLiteral("RunDiagnostic"))
            commands.Diagnostics.RunDiagnostic(parameters);
        break;
    }
    case eCommand_CompileSoftDeviceProgram:
        if (AForm) commands.Flows.CompileSoftDeviceProgram(AForm->GetFocusedSoftDevice());
        break;
    case eCommand_DownloadSoftDeviceProgram:
        if (AForm) commands.Flows.DownloadProcessorProgram(AForm->GetFocusedSoftDevice());
        break;
    case eCommand_AddHardDeviceCopyToVirtualPort:
        if (AForm) commands.Configuration.AddHardDeviceCopyToVirtualPort(AForm->DraggedDevice());
        break;
    }
}

// Builds the controls and connects them but reads nothing from the workbench; the first showEvent
// fills them through FullRefresh. The offline port made in the initialiser list is not one of the
// workbench's ports: it backs the column that appears when nothing is connected.
TKorvoWorkbenchForm::TKorvoWorkbenchForm(QWidget* AParent)
    : QWidget(AParent)
    , FPlaceholderPort(new TKorvoPort(nullptr, nullptr, eKorvoPortKind_Offline)) {
    setObjectName(QStringLiteral("KorvoWorkbenchForm"));
    // A handler set earlier is left alone. The default captures no window and asks SendingForm()
    // at the time of the call, so it stays valid for later windows after this one is gone.
    if (!CommandHandler())
        CommandHandler() = [](TCommand ACommand, const QString& AParameter) {
            RunWorkbenchCommand(SendingForm(), ACommand, AParameter);
        };
    // Set directly rather than through SelectGroup, which would rebuild columns in a window whose
    // controls do not exist yet.
    FCurrentGroup.PortID = cAll;
    FCurrentGroup.Description = cAllCaption;
    // "All connected devices" leaves the virtual port out, as choosing it would.
    FPortSettings.push_back({VirtualPortId(), false});

    Panel_TopControls = new QWidget(this);
    Panel_TopControls->setObjectName(QStringLiteral("Panel_TopControls"));
    Panel_TopControls->setAutoFillBackground(true);
    auto* top = new QHBoxLayout(Panel_TopControls);
    top->setContentsMargins(8, 4, 8, 4);
    Image_Connected = new QLabel(Panel_TopControls);
    Image_Connected->setObjectName(QStringLiteral("Image_Connected"));
    Image_Connected->setFixedSize(13, 17);
    Label_Connected = new QLabel(Panel_TopControls);
    Label_Connected->setObjectName(QStringLiteral("Label_Connected"));
    Label_Settings = new TXPLabel(Panel_TopControls);
    Label_Settings->setObjectName(QStringLiteral("Label_Settings"));
    Label_Settings->SetCaption(QStringLiteral("Settings..."));
    // Bold has to be on the label before MeasureSize() runs below; measured with the plain font,
    // the fixed size would be too narrow for the text.
    QFont bold = Label_Settings->font();
    bold.setBold(true);
    bold.setUnderline(true);
    Label_Settings->setFont(bold);
    // In the top bar's layout the label keeps the size its text takes.
    Label_Settings->setFixedSize(Label_Settings->MeasureSize() + QSize(2, 2));
    Label_Settings->HotTrack.TrackFontColor = true;
    Label_Settings->HotTrack.TrackCursor = true;
    Label_Settings->OnClick = [this] { Label_SettingsClick(); };
    Check_GoLive = new TXPCheckBox(Panel_TopControls);
    Check_GoLive->setText(QStringLiteral("Live"));
    Check_GoLive->setObjectName(QStringLiteral("Check_GoLive"));
    top->addWidget(Image_Connected);
    top->addWidget(Label_Connected, 1);
    top->addWidget(Check_GoLive);
    top->addSpacing(12);
    top->addWidget(Label_Settings);
    connect(Check_GoLive, &QCheckBox::clicked, this, [this] { Check_GoLiveClick(); });

    ScrollBox_Workbench = new QScrollArea(this);
    ScrollBox_Workbench->setObjectName(QStringLiteral("ScrollBox_Workbench"));
    ScrollBox_Workbench->setFrameShape(QFrame::NoFrame);
    // LayoutPortPanels sets the width of Panel_Workbench itself and lets it grow beyond the
    // viewport, so the scroll area must not resize it.
    ScrollBox_Workbench->setWidgetResizable(false);
    ScrollBox_Workbench->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ScrollBox_Workbench->viewport()->setAutoFillBackground(false);
    // Made without a parent because setWidget() below takes ownership of it.
    Panel_Workbench = new QWidget;
    Panel_Workbench->setObjectName(QStringLiteral("Panel_Workbench"));
    Panel_Workbench->resize(400, cPortPanelHeight);
    ScrollBox_Workbench->setWidget(Panel_Workbench);
    // The columns stand on the window's gradient, not on the scroll box's own background.
    FScrollBoxWrapper = std::make_unique<TScrollBoxWrapper>(ScrollBox_Workbench);

    Panel_KorvoCores = new QWidget(this);
    Panel_KorvoCores->setObjectName(QStringLiteral("Panel_KorvoCores"));
    auto* coresLayout = new QHBoxLayout(Panel_KorvoCores);
    coresLayout->setContentsMargins(1, 1, 1, 1);
    Grid_KorvoCores = new QTreeWidget(Panel_KorvoCores);
    Grid_KorvoCores->setObjectName(QStringLiteral("Grid_KorvoCores"));
    Grid_KorvoCores->setHeaderLabels({QStringLiteral("Korvo Core Components"), QStringLiteral("Type"),
                                      QStringLiteral("Source"), QStringLiteral("Source Location"),
                                      QStringLiteral("EDIF"), QString()});
    // The rows fill columns 0 to 3 only; the last two stay empty and hidden.
    Grid_KorvoCores->setColumnHidden(4, true);
    Grid_KorvoCores->setColumnHidden(5, true);
    Grid_KorvoCores->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid_KorvoCores->header()->setSectionResizeMode(QHeaderView::Stretch);
    Grid_KorvoCores->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid_KorvoCores->setToolTip(QStringLiteral("Embedded Cores In All FPGA Projects"));
    coresLayout->addWidget(Grid_KorvoCores);
    // The arguments of both signals are dropped, as the handlers read the tree's current item
    // themselves.
    connect(Grid_KorvoCores, &QTreeWidget::itemDoubleClicked, this, [this] { Grid_KorvoCoresDblClick(); });
    connect(Grid_KorvoCores, &QTreeWidget::currentItemChanged, this, [this] { Grid_KorvoCoresChangeNode(); });
    resize(1000, 800);
}

// The columns are children of Panel_Workbench, so Qt deletes them in the base class destructor,
// after the members of this class are gone. They let go of their device links here, while the form
// is still whole.
TKorvoWorkbenchForm::~TKorvoWorkbenchForm() {
    for (TKorvoPortPanel* panel : FPortPanels)
        panel->ReleaseLinks();
}

InterfacePtr<IKorvoPort> TKorvoWorkbenchForm::VisiblePort(int32_t AIndex) {
    if (AIndex < 0 || AIndex >= VisiblePortCount()) return nullptr;
    return FVisiblePorts[size_t(AIndex)];
}

// ---- update nesting ----

void TKorvoWorkbenchForm::BeginUpdate() {
    // While the outermost EndUpdate does its work, both calls are ignored. That keeps the pairs
    // balanced and stops a rebuild inside it from starting a second round.
    if (FEndingUpdate) return;
    if (FUpdateCount++ == 0) Panel_Workbench->setUpdatesEnabled(false);
}

// Closes one level; the work below happens at the last one. A surplus call with the count at zero
// is ignored, so the count cannot go negative. With ASelect the selection is renewed before the
// layout, otherwise it is left as it is.
void TKorvoWorkbenchForm::EndUpdate(bool ASelect) {
    if (FEndingUpdate || FUpdateCount == 0) return;
    if (--FUpdateCount > 0) return;
    FEndingUpdate = true;
    // Turns painting back on and clears the flag on every way out, exceptions included. If the
    // flag stayed set, all later updates would be ignored.
    struct TClear {
        bool& Flag;
        QWidget* Panel;
        ~TClear() {
            Panel->setUpdatesEnabled(true);
            Flag = false;
        }
    } clear{FEndingUpdate, Panel_Workbench};
    // After devices have come or gone, the focused hard device may no longer exist. The null link
    // that results makes SelectDeviceLink fall back to the first hard device of the visible ports.
    if (ASelect) SelectDeviceLink(GetFocusedHardDevice());
    // The heights decide whether a vertical scroll bar takes width from the columns.
    AdjustHeights();
    // The count is zero by now, so this call lays the columns out instead of postponing it again.
    if (FLayoutPending) LayoutPortPanels();
    // The layout may have changed the width of Panel_Workbench, which decides whether
    // AdjustHeights reserves room for a horizontal scroll bar, so the heights are worked out
    // again.
    AdjustHeights();
    Panel_Workbench->setUpdatesEnabled(true);
    Panel_Workbench->update();
    for (TKorvoPortPanel* panel : FPortPanels)
        panel->update();
}

// ---- refresh ----

void TKorvoWorkbenchForm::FullRefresh() {
    // Keeps the nested rebuilds down to one layout at the end. RefreshConnectionStatus may switch
    // the port group and so rebuild the columns a second time within the same update.
    BeginUpdate();
    const auto workbench = KorvoWorkbench();
    Check_GoLive->setChecked(workbench && workbench->Preferences() && workbench->Preferences()->GetLive());
    RebuildPortPanels();
    RebuildCoresGrid();
    RefreshConnectionStatus();
    // Repeated here because RefreshConnectionStatus returns early without a workbench or
    // preferences; without a workbench the box has to end up disabled.
    Check_GoLive->setEnabled(workbench && !AnyFlowRunning());
    EndUpdate(false);
}

// Returns the position in FPortSettings, or -1 for a port not met since the group was last chosen.
// Ids are compared without regard to case.
int TKorvoWorkbenchForm::FindPortSetting(const QString& APortId) const {
    for (size_t i = 0; i < FPortSettings.size(); ++i)
        if (FPortSettings[i].PortId.compare(APortId, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// Matches by object identity, not by port id. A null port or one without a column gives nullptr,
// which callers take as nothing to refresh.
TKorvoPortPanel* TKorvoWorkbenchForm::PanelOfPort(const IKorvoPort* APort) const {
    for (TKorvoPortPanel* panel : FPortPanels)
        if (APort && panel->GetPort().Get() == APort) return panel;
    return nullptr;
}

// Works out the visible ports anew and matches them with the columns already there: a port that
// stays keeps its panel, a new port gets one, and the panels left over are deleted. The groups are
// recounted at the end, from all ports of the workbench and not just the visible ones.
void TKorvoWorkbenchForm::RebuildPortPanels() {
    BeginUpdate();
    FVisiblePorts.clear();
    const auto workbench = KorvoWorkbench();
    for (int32_t i = 0; workbench && i < workbench->GetKorvoPortCount(); ++i) {
        const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(i);
        if (!port) continue;
        bool visible = FDefaultVisibility;
        const int setting = FindPortSetting(port->GetUniqueId());
        // A port seen for the first time is recorded with the default of the current group, so
        // later rebuilds find a setting for it. Choosing another group clears these settings.
        if (setting < 0)
            FPortSettings.push_back({port->GetUniqueId(), FDefaultVisibility});
        else
            visible = FPortSettings[size_t(setting)].Visible;
        if (visible) FVisiblePorts.push_back(port);
    }
    // The panels move to a list of candidates. Each one that is used again is taken out of it, so
    // what remains is exactly what has to be deleted.
    std::vector<TKorvoPortPanel*> old = std::move(FPortPanels);
    FPortPanels.clear();
    bool anyVirtual = false, anyDevices = false;
    for (const auto& port : FVisiblePorts) {
        anyVirtual = anyVirtual || PortKindOf(port) == eKorvoPortKind_Virtual;
        anyDevices =
            anyDevices ||
            port->GetBoardDeviceCount() + port->GetHardDeviceCount() + port->GetSoftDeviceCount() > 0;
        auto it =
            std::find_if(old.begin(), old.end(), [&](TKorvoPortPanel* P) { return P->GetPort() == port; });
        TKorvoPortPanel* panel = nullptr;
        if (it != old.end()) {
            panel = *it;
            old.erase(it);
        } else {
            panel = new TKorvoPortPanel(this, Panel_Workbench, port);
        }
        panel->RebuildRows(cRowMask_All);
        panel->RefreshPlaceholders(cRowMask_All);
        panel->RebuildHardDeviceProjects();
        panel->UpdateDevicePanels();
        FPortPanels.push_back(panel);
    }
    // Both conditions look at visible ports only. A visible port with no devices keeps its own
    // column and the placeholder is added beside it; a visible virtual port suppresses the
    // placeholder even when it is empty.
    if (!anyVirtual && !anyDevices) {
        // Always say that nothing is connected rather than show nothing.
        auto it = std::find_if(old.begin(), old.end(),
                               [&](TKorvoPortPanel* P) { return P->GetPort() == FPlaceholderPort; });
        TKorvoPortPanel* panel = nullptr;
        if (it != old.end()) {
            panel = *it;
            old.erase(it);
        } else {
            panel = new TKorvoPortPanel(this, Panel_Workbench, FPlaceholderPort);
        }
        panel->RefreshPlaceholders(cRowMask_All);
        FPortPanels.push_back(panel);
    }
    // Whatever is left in the list belongs to ports no longer shown, or is the placeholder once it
    // is not needed.
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
        (*it)->hide();
        delete *it;
    }
    // With the update still open this only marks the layout as pending; the outermost EndUpdate
    // carries it out.
    LayoutPortPanels();
    RebuildPortGroups();
    EndUpdate(false);
}

// Places the columns from left to right with gaps of 4 pixels, and stretches them when they would
// not fill the viewport. They are never squeezed: wider content keeps its preferred widths and is
// scrolled. A panel whose preferred width is 0 takes neither room nor gap.
void TKorvoWorkbenchForm::LayoutPortPanels() {
    if (FUpdateCount > 0) {
        FLayoutPending = true;
        return;
    }
    FLayoutPending = false;
    const int w = ScrollBox_Workbench->viewport()->width();
    std::vector<int> preferred;
    int total = 0, gaps = 0;
    for (TKorvoPortPanel* panel : FPortPanels) {
        preferred.push_back(panel->GetPreferredWidth());
        if (preferred.back() > 0) {
            if (total > 0) gaps += 4;
            total += preferred.back();
        }
    }
    double scale = 1.0;
    // For preferred widths of 200 and 300 in a viewport of 704, gaps is 4 and total 500, so the
    // scale is 700 / 500 = 1.4. The first column gets 280 and the next starts at 284.
    if (total > 0 && gaps + total < w) scale = double(w - gaps) / double(total);
    int left = 0;
    for (size_t i = 0; i < FPortPanels.size(); ++i) {
        // When stretched, the last column takes what is left instead of its rounded width, so
        // rounding leaves no strip at the right edge: in the example above, 704 - 284 = 420.
        int width = 0;
        if (preferred[i] > 0)
            width = scale != 1.0 && i + 1 == FPortPanels.size() ? w - left
                                                                : int(std::lround(preferred[i] * scale));
        FPortPanels[i]->SetBoundsAndLayout(left, width);
        if (width > 0) left += width + 4;
    }
    // Takes off the gap added after the last column. If no column has a width, this gives -4, and
    // the maximum below still yields the viewport's width.
    if (!FPortPanels.empty()) left -= 4;
    Panel_Workbench->resize(std::max(w, left), cPortPanelHeight);
}

// Stacks the top bar, the columns and the cores tree inside a border of 8 pixels. At a form height
// of 800 the area is 784 high, and 784 - 33 - 2 * 3 leaves 745 for the columns and the tree
// together.
void TKorvoWorkbenchForm::AdjustHeights() {
    const QRect area = rect().adjusted(cBorder, cBorder, -cBorder, -cBorder);
    Panel_TopControls->setGeometry(area.left(), area.top(), area.width(), cTopHeight);
    const int available = area.height() - cTopHeight - 2 * cSpacer;
    // The client area shows whole columns when there is room, and the cores tree keeps 100 pixels.
    const int scrollBar =
        area.width() < Panel_Workbench->width() ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    // Taking the 745 from above and a column panel 400 high, h is min(645, 400) = 400 and the tree
    // gets 345. A scroll bar of 17 pixels makes the scroll box 417 and the tree 328. In a very low
    // window h turns negative, which the maximum with 0 below catches.
    const int h = std::min(available - 100 - scrollBar, Panel_Workbench->height());
    const int scrollTop = area.top() + cTopHeight + cSpacer;
    ScrollBox_Workbench->setGeometry(area.left(), scrollTop, area.width(), std::max(h + scrollBar, 0));
    Panel_KorvoCores->setGeometry(area.left(), scrollTop + ScrollBox_Workbench->height() + cSpacer,
                                  area.width(), std::max(available - ScrollBox_Workbench->height(), 0));
}

// Brings the Live box, the status text and the picture in line with the preferences and the
// connection state, then makes the port group fit. Without a workbench or preferences everything
// stays as it was.
void TKorvoWorkbenchForm::RefreshConnectionStatus() {
    const auto workbench = KorvoWorkbench();
    if (!workbench || !workbench->Preferences()) return;
    const bool live = workbench->Preferences()->GetLive();
    Check_GoLive->setChecked(live);
    Check_GoLive->setEnabled(!AnyFlowRunning());
    const int32_t state = workbench->GetConnectionState();
    QString text;
    if (live) {
        // The position in the array is the connection state, so the order of the texts matters.
        // Any state outside 0 to 3 leaves the text empty.
        static const char* const texts[] = {"Error - no devices found", "Attempting to connect...",
                                            "Reading device status...", "Connected"};
        if (state >= 0 && state < 4) text = QString::fromLatin1(texts[state]);
    } else {
        text = state == 4 ? QStringLiteral("Unable to go live. Another instance is running")
                          : QStringLiteral("Not Live");
    }
    // False in one case only: live with state 4, which has no text. The label and picture then
    // keep what they showed before. Other states without a text clear the label.
    if (!text.isEmpty() || !live || state != 4) {
        Label_Connected->setText(text);
        const QString picture = ConnectionStatusPicture(live, state);
        Image_Connected->setObjectName(QStringLiteral("Image_Connected"));
        // Keeps the picture's name on the label, since the drawn pixmap no longer tells which one
        // it is.
        Image_Connected->setProperty("Picture", picture);
        QPixmap pixmap(13, 17);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(StatusColour(picture));
        painter.setPen(QPen(StatusColour(picture).darker(150), 1));
        painter.drawEllipse(QRectF(0.5, 2.5, 12, 12));
        Image_Connected->setPixmap(pixmap);
    }
    // Ties the group to the live state: the virtual list gives way to all connected devices when
    // live, and any other group gives way to the virtual list when not live. SelectGroup does not
    // come back to this method, so the switch happens once.
    if (live && FCurrentGroup.PortID == VirtualPortId())
        SelectGroup(cAll, cAllCaption);
    else if (!live && FCurrentGroup.PortID != VirtualPortId())
        SelectGroup(VirtualPortId(), cVirtualCaption);
}

void TKorvoWorkbenchForm::Check_GoLiveClick() {
    const auto workbench = KorvoWorkbench();
    if (!workbench || !workbench->Preferences()) return;
    const InterfacePtr<IKorvoWorkbenchPreferences> preferences = workbench->Preferences();
    const bool wasLive = preferences->GetLive();
    const bool wanted = Check_GoLive->isChecked();
    // Going live can be refused, so the box is set from what the preferences report afterwards and
    // not from what was asked for.
    preferences->SetLive(wanted);
    // Only a click reaches here, so setting the box does not come back as one.
    Check_GoLive->setChecked(preferences->GetLive());
    // Warns only when a request to go live had no effect. Switching off, or clicking while already
    // live, stays silent.
    if (!wasLive && wanted && !preferences->GetLive())
        ShowWarning(QStringLiteral("Unable to go live. Another instance is running"));
}

void TKorvoWorkbenchForm::Label_SettingsClick() {
    SendProcessMessageToCurrentView(QStringLiteral("Client:SetupPreferences"),
                                    QStringLiteral("Server=Gatecraft"));
}

// ---- cores tree ----

namespace {

// A row of the cores tree and the object it stands for: a PCB project link, a schematic
// component link, a project link or a core.
class TTreeNodeWithInterface : public QTreeWidgetItem {
public:
    // The parent may be the tree itself, for a top row, or another row; QTreeWidgetItem has a
    // constructor for each.
    template <class TParent>
    TTreeNodeWithInterface(TParent* AParent, InterfacePtr<IInterface> AObject)
        : QTreeWidgetItem(AParent)
        , Object(std::move(AObject)) {}
    InterfacePtr<IInterface> Object;
};

// Splits a path over two columns: "C:/Work/Top.SchDoc" puts "Top.SchDoc" into column AName and
// "C:/Work" into AFolder.
void SetPathColumns(QTreeWidgetItem* AItem, int AName, int AFolder, const QString& APath) {
    AItem->setText(AName, QFileInfo(APath).fileName());
    AItem->setText(AFolder, QFileInfo(APath).path());
}

// The index is stored with the row even when it is negative. A negative index or an empty bitmap
// leaves the row without an icon.
void SetSharedImage(QTreeWidgetItem* AItem, int32_t AIndex) {
    AItem->setData(0, Qt::UserRole, AIndex);
    if (AIndex < 0) return;
    QImage bitmap;
    GetImageListBitmap(AIndex, bitmap);
    if (bitmap.isNull()) return;
    // Fuchsia is the list's transparent colour.
    const QImage mask = bitmap.createMaskFromColor(qRgb(255, 0, 255), Qt::MaskOutColor);
    QPixmap pixmap = QPixmap::fromImage(bitmap);
    pixmap.setMask(QBitmap::fromImage(mask));
    AItem->setIcon(0, QIcon(pixmap));
}

constexpr int32_t cCoreImage = 20;

// Without a workspace or a path the answer is no, and the caller then shows the path in place of a
// project row.
bool ProjectIsOpen(const QString& APath) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    return workspace && !APath.isEmpty() && workspace->DM_GetProjectFromPath(APath);
}

// Adds the row of one core, its program and its child cores. Children are added with AWithChildren
// false, so the tree goes one level down and no further.
template <class TParent>
void AddCoreRow(TParent* AParent, const InterfacePtr<IKorvoCore>& ACore, bool AWithChildren) {
    auto* row = new TTreeNodeWithInterface(AParent, InterfacePtr<IInterface>(ACore.Get()));
    row->setText(0, ACore->GetComponentDesignator());
    row->setText(1, ACore->GetLibraryReference());
    // A first choice for the source columns, which the code below may overwrite. With an open
    // embedded project it stays; with a closed project or a program file that path replaces it.
    SetPathColumns(row, 2, 3, ACore->GetComponentDocumentPath());
    SetSharedImage(row, cCoreImage);
    // The core's program: its embedded project as a row of its own when that project is
    // open, else where it lives; without a project, the program file.
    const QString source = ACore->GetEmbeddedProjectPath();
    if (!source.isEmpty()) {
        if (ProjectIsOpen(source)) {
            // This row carries the core and not the project, so double-clicking it cross-probes
            // the core and selecting it does not change the current project.
            auto* project = new TTreeNodeWithInterface(row, InterfacePtr<IInterface>(ACore.Get()));
            SetPathColumns(project, 0, 3, source);
            SetSharedImage(project, GetImageIndexByName(QStringLiteral("EMBEDDEDPROJECT")));
        } else {
            SetPathColumns(row, 2, 3, source);
        }
    } else if (!ACore->GetHexFilename().isEmpty()) {
        SetPathColumns(row, 2, 3, ACore->GetHexFilename());
    }
    for (int32_t i = 0; AWithChildren && i < ACore->GetChildCoreCount(); ++i)
        if (const InterfacePtr<IKorvoCore> child = ACore->GetChildCore(i)) AddCoreRow(row, child, false);
    row->setExpanded(true);
}

// Adds a project with its cores beneath it. If the document type has no image of its own, the
// general FPGA project image is used.
template <class TParent> void AddProjectRow(TParent* AParent, const InterfacePtr<IProjectLink>& ALink) {
    auto* row = new TTreeNodeWithInterface(AParent, InterfacePtr<IInterface>(ALink.Get()));
    SetPathColumns(row, 0, 3, ALink->GetProjectFullPath());
    int32_t image = GetImageIndexForDocument(ALink->GetProjectFullPath());
    if (image < 0) image = GetImageIndexByName(QStringLiteral("FPGAPROJECT"));
    SetSharedImage(row, image);
    for (int32_t c = 0; c < ALink->GetKorvoCoreCount_All(); ++c) {
        const InterfacePtr<IKorvoCore> core = ALink->GetKorvoCore_All(c);
        // Program and data memories get no row directly under the project. The test is not applied
        // to child cores, so a memory that is the child of another core can still show beneath it.
        if (!core || core->GetCoreKind() == eKorvoCoreKind_Memory_Program ||
            core->GetCoreKind() == eKorvoCoreKind_Memory_Data)
            continue;
        AddCoreRow(row, core, true);
    }
    row->setExpanded(true);
}

} // namespace

// Clears the tree and fills it in two passes: first the boards with their components and the
// projects on them, then the projects that belong to no board.
void TKorvoWorkbenchForm::RebuildCoresGrid() {
    Grid_KorvoCores->setUpdatesEnabled(false);
    // Turns painting back on however the method is left. Without a workbench it returns early, and
    // the tree then stays empty.
    TFinally unlock([this] { Grid_KorvoCores->setUpdatesEnabled(true); });
    Grid_KorvoCores->clear();
    const auto workbench = KorvoWorkbench();
    if (!workbench) return;
    std::vector<InterfacePtr<IPCBProjectLink>> boards;
    for (int32_t i = 0; i < workbench->GetPCBProjectLinkCount(); ++i) {
        const InterfacePtr<IPCBProjectLink> board = workbench->GetPCBProjectLink(i);
        // A link whose project object is not available is passed over, here as for the FPGA
        // projects further down.
        if (!board || !board->GetProject()) continue;
        boards.push_back(board);
        auto* row = new TTreeNodeWithInterface(Grid_KorvoCores, InterfacePtr<IInterface>(board.Get()));
        SetPathColumns(row, 0, 3, board->GetProjectFullPath());
        SetSharedImage(row, GetImageIndexByName(QStringLiteral("PCBPROJECT")));
        for (int32_t c = 0; c < board->GetSchComponentLinkCount(); ++c) {
            const InterfacePtr<ISchComponentLink> component = board->GetSchComponentLink(c);
            if (!component) continue;
            auto* componentRow = new TTreeNodeWithInterface(row, InterfacePtr<IInterface>(component.Get()));
            componentRow->setText(0, component->GetComponentDesignator());
            componentRow->setText(1, component->GetLibraryReference());
            SetPathColumns(componentRow, 2, 3, component->GetComponentDocumentPath());
            SetSharedImage(componentRow, cCoreImage);
            const InterfacePtr<IProjectLink> project = component->GetProjectLink();
            if (project && project->GetProject()) AddProjectRow(componentRow, project);
            componentRow->setExpanded(true);
        }
        row->setExpanded(true);
    }
    for (int32_t i = 0; i < workbench->GetProjectLinkCount(); ++i) {
        const InterfacePtr<IProjectLink> link = workbench->GetProjectLink(i);
        if (!link || !link->GetProject()) continue;
        // A project that one of the listed boards contains is already the board's business, so it
        // gets no second place at the top level. Boards passed over above are not in the list and
        // hide nothing.
        if (std::any_of(boards.begin(), boards.end(),
                        [&](const InterfacePtr<IPCBProjectLink>& B) { return B->ContainsProjectLink(link); }))
            continue;
        AddProjectRow(Grid_KorvoCores, link);
    }
    // Top rows stand out as the groups they are.
    for (int i = 0; i < Grid_KorvoCores->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = Grid_KorvoCores->topLevelItem(i);
        for (int c = 0; c < 4; ++c) {
            item->setBackground(c, QColor(0x80, 0x80, 0x80));
            item->setForeground(c, Qt::white);
            QFont font = item->font(c);
            font.setBold(true);
            item->setFont(c, font);
        }
    }
    // Sorts by the Type column once all rows are in. Core and component rows hold their library
    // reference there; board and project rows leave it empty.
    Grid_KorvoCores->sortItems(1, Qt::AscendingOrder);
}

// Gives null for a null item, which is what the tree reports when it has no current row, for
// instance after clear().
InterfacePtr<IInterface> TKorvoWorkbenchForm::CoresTreeObject(QTreeWidgetItem* AItem) const {
    auto* node = dynamic_cast<TTreeNodeWithInterface*>(AItem);
    return node ? node->Object : nullptr;
}

// Jumps to the source of whatever the current row stands for. The interfaces are tried in a fixed
// order and the first that fits is used, with cores in front.
void TKorvoWorkbenchForm::Grid_KorvoCoresDblClick() {
    const InterfacePtr<IInterface> object = CoresTreeObject(Grid_KorvoCores->currentItem());
    InterfacePtr<IKorvoCore> core;
    InterfacePtr<IProjectLink> project;
    InterfacePtr<IPCBProjectLink> board;
    InterfacePtr<ISchComponentLink> component;
    if (Supports(object, core))
        core->CrossProbe();
    else if (Supports(object, project))
        project->CrossProbe();
    else if (Supports(object, board))
        board->CrossProbe();
    else if (Supports(object, component))
        component->CrossProbe();
}

// Makes the project of the selected board or project row the current one in the workspace. Core
// rows leave the current project alone, and so does a row that yields no open project.
void TKorvoWorkbenchForm::Grid_KorvoCoresChangeNode() {
    if (!KorvoWorkbench()) return;
    const InterfacePtr<IInterface> object = CoresTreeObject(Grid_KorvoCores->currentItem());
    InterfacePtr<IKorvoCore> core;
    InterfacePtr<IProjectLink> project;
    InterfacePtr<IPCBProjectLink> board;
    if (Supports(object, core)) return;
    InterfacePtr<IProject> open;
    if (Supports(object, project))
        open = project->GetProject();
    else if (Supports(object, board))
        open = board->GetProject();
    if (open) open->DM_SetAsCurrentProject();
}

// ---- groups and view state ----

QString TKorvoWorkbenchForm::GroupCaption(const TKorvoPortGroupEntry& AGroup) const {
    QString caption = AGroup.Kind == eKorvoPortKind_Virtual ? cVirtualCaption : AGroup.Description;
    // Ports that share an id are one group. Two of them under the description "Cable" read "Cable
    // [2 ports]"; a single port gets no count.
    if (AGroup.Count > 1) caption += QStringLiteral(" [%1 ports]").arg(AGroup.Count);
    return caption;
}

// Counts the workbench's ports by id. The counts are reset but the entries kept, so known groups
// hold their place and description; an entry that is still at zero afterwards is removed.
void TKorvoWorkbenchForm::RebuildPortGroups() {
    for (auto& group : FPortGroups)
        group.Count = 0;
    const auto workbench = KorvoWorkbench();
    for (int32_t i = 0; workbench && i < workbench->GetKorvoPortCount(); ++i) {
        const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(i);
        if (!port) continue;
        auto it = std::find_if(FPortGroups.begin(), FPortGroups.end(), [&](const TKorvoPortGroupEntry& G) {
            return G.PortID == port->GetUniqueId();
        });
        if (it == FPortGroups.end()) {
            // Added with a count of 0 because the increment below counts the port. The iterator is
            // fetched again since push_back may move the vector's storage.
            FPortGroups.push_back({0, port->GetUniqueId(), port->GetShortDescription(), PortKindOf(port)});
            it = FPortGroups.end() - 1;
        }
        ++it->Count;
    }
    std::erase_if(FPortGroups, [](const TKorvoPortGroupEntry& G) { return G.Count == 0; });
}

QList<TKorvoPortGroup> TKorvoWorkbenchForm::PortGroups() {
    // The entry for all devices has an empty port id, which ShowPortGroup turns back into cAll.
    QList<TKorvoPortGroup> groups{{cAllCaption, QString(), cAllCaption}};
    // The outer loop sets the order, JTag groups before the virtual one. Groups of any other kind
    // are not offered.
    for (TKorvoPortKind kind : {eKorvoPortKind_JTag, eKorvoPortKind_Virtual})
        for (const auto& group : FPortGroups)
            if (group.Count > 0 && group.Kind == kind)
                groups.append({GroupCaption(group), group.PortID, group.Description});
    const QString current = CurrentPortGroupName();
    if (current != cAllCaption && std::none_of(groups.begin(), groups.end(),
                                               [&](const TKorvoPortGroup& G) { return G.Name == current; }))
        groups.append({current, FCurrentGroup.PortID, FCurrentGroup.Description});
    return groups;
}

QString TKorvoWorkbenchForm::CurrentPortGroupName() {
    return FCurrentGroup.Description;
}

void TKorvoWorkbenchForm::ShowPortGroup(const TKorvoPortGroup& AGroup) {
    SelectGroup(AGroup.PortId.isEmpty() ? cAll : AGroup.PortId,
                AGroup.PortId.isEmpty() ? cAllCaption : AGroup.Description);
}

// Packs the choice into a view state string and applies it with SetViewState, so choosing a group
// and restoring a view take the same path.
void TKorvoWorkbenchForm::SelectGroup(const QString& APortId, const QString& ADescription) {
    QString state;
    SetState_ParameterInString(state, QStringLiteral("PortID"), APortId);
    SetState_ParameterInString(state, QStringLiteral("Description"), ADescription);
    SetViewState(state);
}

QString TKorvoWorkbenchForm::GetViewState() {
    QString state;
    SetState_ParameterInString(state, QStringLiteral("PortID"), FCurrentGroup.PortID);
    SetState_ParameterInString(state, QStringLiteral("Description"), FCurrentGroup.Description);
    return state;
}

// Makes the group named in the state the current one and rebuilds the columns. A state without a
// PortID is ignored, and one that names the current group changes nothing, so repeated calls cost
// no rebuild.
void TKorvoWorkbenchForm::SetViewState(const QString& AState) {
    QString portId, description;
    if (!GetState_ParameterFromString(AState, QStringLiteral("PortID"), portId)) return;
    if (portId.compare(FCurrentGroup.PortID, Qt::CaseInsensitive) == 0) return;
    // A state may come without a description; the port id then serves as the window title and
    // group name.
    if (!GetState_ParameterFromString(AState, QStringLiteral("Description"), description))
        description = portId;
    FCurrentGroup.PortID = portId;
    FCurrentGroup.Description = description;
    setWindowTitle(description);
    BeginUpdate();
    // Drops what was remembered about single ports, as those entries came from the old group's
    // default. For all devices the default is visible with the virtual port as the exception; for
    // one port it is hidden with that port as the exception.
    FPortSettings.clear();
    if (portId == cAll) {
        FDefaultVisibility = true;
        FPortSettings.push_back({VirtualPortId(), false});
    } else {
        FDefaultVisibility = false;
        FPortSettings.push_back({portId, true});
    }
    RebuildPortPanels();
    EndUpdate(false);
}

// ---- selection ----

InterfacePtr<IKorvoPort> TKorvoWorkbenchForm::GetFocusedPort() {
    // The remembered index is tried first, since several ports can share one id and the index
    // tells them apart. The id check catches a list that has changed since; the search then takes
    // the first port with that id. If none is visible there is no focused port.
    if (const auto port = VisiblePort(FCurrentPortIndex))
        if (port->GetUniqueId() == FCurrentPortId) return port;
    for (const auto& port : FVisiblePorts)
        if (port->GetUniqueId() == FCurrentPortId) return port;
    return nullptr;
}

// The index is checked against the port's present count on each call, because devices can
// disappear without the index being reset. A stale index gives null. The hard and soft versions
// below work the same way.
InterfacePtr<IDeviceLink> TKorvoWorkbenchForm::GetFocusedBoardDevice() {
    const auto port = GetFocusedPort();
    return port && FCurrentBoardIndex >= 0 && FCurrentBoardIndex < port->GetBoardDeviceCount()
               ? port->GetBoardDevice(FCurrentBoardIndex)
               : nullptr;
}

InterfacePtr<IDeviceLink> TKorvoWorkbenchForm::GetFocusedHardDevice() {
    const auto port = GetFocusedPort();
    return port && FCurrentHardIndex >= 0 && FCurrentHardIndex < port->GetHardDeviceCount()
               ? port->GetHardDevice(FCurrentHardIndex)
               : nullptr;
}

InterfacePtr<IDeviceLink> TKorvoWorkbenchForm::GetFocusedSoftDevice() {
    const auto port = GetFocusedPort();
    return port && FCurrentSoftIndex >= 0 && FCurrentSoftIndex < port->GetSoftDeviceCount()
               ? port->GetSoftDevice(FCurrentSoftIndex)
               : nullptr;
}

int32_t TKorvoWorkbenchForm::GetVisibleHardDeviceCount() {
    int32_t n = 0;
    for (const auto& port : FVisiblePorts)
        n += port->GetHardDeviceCount();
    return n;
}

int32_t TKorvoWorkbenchForm::GetVisibleSoftDeviceCount() {
    int32_t n = 0;
    for (const auto& port : FVisiblePorts)
        n += port->GetSoftDeviceCount();
    return n;
}

// Numbers the soft devices through all visible ports in column order, from 0. If the first port
// has two, the first one on the second port is number 2. Returns -1 when none is focused.
int32_t TKorvoWorkbenchForm::GetFocusedSoftDeviceNumber() {
    const auto soft = GetFocusedSoftDevice();
    if (!soft) return -1;
    int32_t n = 0;
    for (const auto& port : FVisiblePorts)
        for (int32_t i = 0; i < port->GetSoftDeviceCount(); ++i, ++n)
            if (port->GetSoftDevice(i) == soft) return n;
    return -1;
}

// Makes a device the focused one and moves the other rows of its port along with it. A null link
// stands for the first hard device found on the visible ports.
void TKorvoWorkbenchForm::SelectDeviceLink(InterfacePtr<IDeviceLink> ALink) {
    if (!ALink)
        for (const auto& port : FVisiblePorts)
            if (port->GetHardDeviceCount() > 0) {
                ALink = port->GetHardDevice(0);
                break;
            }
    InterfacePtr<IDeviceLink_Internal> link;
    if (!Supports(ALink, link)) return;
    const InterfacePtr<IKorvoPort> port(link->GetKorvoPort());
    // Has to be worked out before the fields below change, because GetFocusedPort() reads them.
    const bool portChanged = port != GetFocusedPort();
    if (portChanged) {
        FCurrentPortId = port ? port->GetUniqueId() : QString();
        // Stays -1 for a port that is not visible.
        FCurrentPortIndex = -1;
        for (size_t i = 0; i < FVisiblePorts.size(); ++i)
            if (FVisiblePorts[i] == port) FCurrentPortIndex = int32_t(i);
    }
    // The index of the first soft device on the port that runs in AHard, or -1 when there is none
    // or AHard is null.
    auto firstSoftOf = [&](const InterfacePtr<IDeviceLink>& AHard) {
        for (int32_t i = 0; port && AHard && i < port->GetSoftDeviceCount(); ++i) {
            InterfacePtr<IDeviceLink_Soft> soft;
            if (Supports(port->GetSoftDevice(i), soft) && soft->GetHostDevice().Get() == AHard.Get())
                return i;
        }
        return -1;
    };
    const auto previousHard = GetFocusedHardDevice();
    InterfacePtr<IDeviceLink_Board> board;
    InterfacePtr<IDeviceLink_Hard> hard;
    InterfacePtr<IDeviceLink_Soft> soft;
    if (Supports(ALink, board)) {
        FCurrentBoardIndex = link->GetIndex();
        // Within one port, choosing a board leaves the hard and soft selection alone. On a new
        // port the first hard device is taken, and its index must be set before the next line,
        // which looks up the focused hard device to find its soft device.
        if (portChanged) {
            FCurrentHardIndex = port && port->GetHardDeviceCount() > 0 ? 0 : -1;
            FCurrentSoftIndex = firstSoftOf(GetFocusedHardDevice());
        }
    } else if (Supports(ALink, hard)) {
        FCurrentHardIndex = link->GetIndex();
        // The old board index belongs to the previous port, so the first board of the new port is
        // taken, or -1 if it has none.
        if (portChanged) FCurrentBoardIndex = port && port->GetBoardDeviceCount() > 0 ? 0 : -1;
        if (previousHard.Get() != ALink.Get()) FCurrentSoftIndex = firstSoftOf(ALink);
    } else if (Supports(ALink, soft)) {
        // The previous soft device and its host are read before the soft index is overwritten
        // below; afterwards the lookup would return the new device.
        InterfacePtr<IDeviceLink_Soft> previousSoft;
        Supports(GetFocusedSoftDevice(), previousSoft);
        const auto previousHost = previousSoft ? previousSoft->GetHostDevice() : nullptr;
        FCurrentSoftIndex = link->GetIndex();
        if (portChanged) FCurrentBoardIndex = port && port->GetBoardDeviceCount() > 0 ? 0 : -1;
        const auto host = soft->GetHostDevice();
        // The hard selection follows the soft device to its host. Moving between two soft devices
        // in the same host leaves it as it is; a soft device without a host clears it.
        if (portChanged || host.Get() != previousHost.Get()) FCurrentHardIndex = host ? host->GetIndex() : -1;
    }
    UpdateSoftSelectionFrames();
    for (TKorvoPortPanel* panel : FPortPanels)
        panel->update();
}

void TKorvoWorkbenchForm::UpdateSoftSelectionFrames() {
    // A frame tells the selected soft device from the others, so it is drawn only from two visible
    // ones on.
    const bool frames = GetVisibleSoftDeviceCount() >= 2;
    const auto current = GetFocusedSoftDevice();
    for (TKorvoPortPanel* panel : FPortPanels)
        for (int i = 0; i < panel->DevicePanelCount(ePanelRow_Soft); ++i) {
            // The cast is unchecked and relies on the soft row holding panels of this type only.
            auto* soft = static_cast<TDeviceLinkPanel_Soft*>(panel->DevicePanel(ePanelRow_Soft, i));
            soft->SetSelected(frames && current && soft->Link().Get() == current.Get());
        }
}

void TKorvoWorkbenchForm::SetSelectedDevicePort(const InterfacePtr<IKorvoPort>& APort) {
    FSelectedDevicePort = APort;
}

void TKorvoWorkbenchForm::PortPanelClick(TKorvoPortPanel*) {
    // Clicking the background ends any pop-up editing inside the panel.
    setFocus();
}

void TKorvoWorkbenchForm::PortPanelContextPopup(TKorvoPortPanel* APanel) {
    // The panel is tested before its port is read. The menu adds devices, so it belongs to virtual
    // ports and is held back while a flow runs.
    if (AnyFlowRunning() || !APanel || PortKindOf(APanel->GetPort()) != eKorvoPortKind_Virtual) return;
    SetSelectedDevicePort(APanel->GetPort());
    RunCommand(eCommand_ShowMenu, QStringLiteral("MNGatecraft_NoDevice"));
    SetSelectedDevicePort(nullptr);
}

void TKorvoWorkbenchForm::RunCommand(TCommand ACommand, const QString& AParameter) {
    if (!CommandHandler()) return;
    // The earlier window is kept and put back by the TFinally below, also after an exception, so a
    // command that triggers another one gets its own window back.
    TKorvoWorkbenchForm* const previous = std::exchange(SendingForm(), this);
    TFinally restore([previous] { SendingForm() = previous; });
    CommandHandler()(ACommand, AParameter);
}

// Builds a menu from its table, asking for the state of each entry as it goes. The menu is a child
// of this window, which would delete it if nobody else does; the caller decides how it is shown.
QMenu* TKorvoWorkbenchForm::BuildNamedMenu(const QString& AName) {
    // The lists the entries count in are read afresh, and the entries sent later count in
    // the same lists.
    if (TKorvoWorkbenchCommands* commands = WorkbenchCommands()) commands->Shared.InvalidateDeviceLists();
    auto* menu = new QMenu(this);
    menu->setObjectName(AName);
    // Keeps the sub-menus in the order in which they first appear. A table has few of them, so a
    // linear search by caption is enough.
    std::vector<std::pair<QString, QMenu*>> submenus;
    QHash<QMenu*, QString> reasons; // why a sub-menu's entries are not offered
    auto containerFor = [&](const TMenuEntry& AEntry) -> QMenu* {
        if (!AEntry.Submenu) return menu;
        const QString caption = QString::fromLatin1(AEntry.Submenu);
        for (const auto& [name, submenu] : submenus)
            if (name == caption) return submenu;
        // Created at the first entry that names it, even if that entry then turns out to be
        // hidden. This is how a sub-menu can end up empty.
        QMenu* submenu = menu->addMenu(caption);
        submenu->setObjectName(caption);
        submenus.emplace_back(caption, submenu);
        return submenu;
    };
    // Adds one item if its state is visible and reports whether it did. For a list entry, false is
    // the signal that the list has ended.
    auto addItem = [&](QMenu* AContainer, const QString& AProcess, const QString& AParameters,
                       const QString& ACaption) {
        const TWorkbenchCommandState state = QueryCommandState(AProcess, AParameters);
        if (!state.Visible) {
            // Only the first reason per container is kept; it is used further down if the sub-menu
            // stays empty.
            if (!state.Reason.isEmpty() && !reasons.contains(AContainer))
                reasons.insert(AContainer, state.Reason);
            return false;
        }
        // A caption from the state query replaces the one in the table. List items depend on it,
        // as they pass an empty caption.
        QAction* action = AContainer->addAction(state.Caption.isEmpty() ? ACaption : state.Caption);
        const QString command = QStringLiteral("Gatecraft:") + AProcess;
        action->setProperty("Command", command);
        action->setProperty("Parameters", AParameters);
        action->setEnabled(state.Enabled);
        if (!state.Enabled && !state.Reason.isEmpty()) {
            action->setToolTip(state.Reason);
            action->setStatusTip(state.Reason);
            // QMenu does not show the tool tips of its actions unless told to, so the reason for a
            // disabled entry would otherwise go unseen.
            AContainer->setToolTipsVisible(true);
        }
        if (state.Checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        // Command and parameters are captured by value because the item is chosen after this
        // method has returned. Joined they read, for example,
        // "Gatecraft:Configure|Action=RemoveCurrentHardDevice", the form RunWorkbenchCommand takes
        // apart.
        connect(action, &QAction::triggered, this, [this, command, AParameters] {
            RunCommand(eCommand_RunProcess, command + u'|' + AParameters);
        });
        return true;
    };
    for (const TMenuEntry& entry : MenuEntries(AName)) {
        if (!entry.Caption) {
            menu->addSeparator();
            continue;
        }
        QMenu* container = containerFor(entry);
        const QString process = QString::fromLatin1(entry.Process);
        const QString parameters = QString::fromLatin1(entry.Parameters);
        if (!entry.ListKey) {
            addItem(container, process, parameters, QString::fromLatin1(entry.Caption));
            continue;
        }
        // Asks for "Action=ChangeDevice|ConfigIndex=1", then 2, and so on until a position is not
        // visible. With three devices the fourth query ends the loop. A disabled item still counts
        // as added, so the list goes on behind it.
        for (int n = 1; n <= cMaxListEntries; ++n)
            if (!addItem(container, process,
                         parameters + u'|' + QString::fromLatin1(entry.ListKey) + u'=' + QString::number(n),
                         QString()))
                break;
    }
    // A sub-menu with nothing in it is shown disabled rather than left out, so the user
    // sees that the choice exists.
    for (const auto& [name, submenu] : submenus) {
        submenu->menuAction()->setEnabled(!submenu->isEmpty());
        if (!submenu->isEmpty()) continue;
        // A reason given by one of the hidden entries comes first; the general text for this
        // sub-menu is the fallback.
        const QString reason = reasons.value(submenu, EmptySubmenuReason(name));
        submenu->menuAction()->setToolTip(reason);
        submenu->menuAction()->setStatusTip(reason);
        menu->setToolTipsVisible(true);
    }
    // Done last, as only now is it known which entries were left out and which separators have
    // lost their neighbours.
    TidySeparators(menu);
    return menu;
}

// ---- notifications ----

void TKorvoWorkbenchForm::RefreshPortPanel(const InterfacePtr<IKorvoPort>& APort, int AMask) {
    // A port that is not visible has no column, and a change on it needs no work here.
    TKorvoPortPanel* panel = PanelOfPort(APort.Get());
    if (!panel) return;
    // The width is compared before and after the rows are rebuilt. If it is unchanged, laying out
    // this one column is enough; if not, the columns beside it have to move as well.
    const int before = panel->GetPreferredWidth();
    panel->RebuildRows(AMask);
    if (panel->GetPreferredWidth() == before)
        panel->LayoutRows();
    else
        LayoutPortPanels();
    if (AMask & (cRowMask_Hard | cRowMask_Soft)) panel->RebuildHardDeviceProjects();
    panel->RefreshPlaceholders(AMask);
}

// Entry point for changes reported from outside. Workbench notifications are handled in the first
// part, which returns at its end; application start and shutdown are looked at only for the
// others.
void TKorvoWorkbenchForm::ReceiveNotification(const InterfacePtr<INotification>& ANotification) {
    InterfacePtr<IKorvoNotification> korvo;
    if (Supports(ANotification, korvo)) {
        switch (korvo->GetCode()) {
        case cKorvoBeginUpdate:
            BeginUpdate();
            break;
        case cKorvoEndUpdate:
            // The only place that asks EndUpdate to renew the selection, since devices may have
            // come or gone between the two notifications.
            EndUpdate(true);
            break;
        case cKorvoConnectionStatusChanged:
            RefreshConnectionStatus();
            break;
        case cKorvoPortsChanged:
            RebuildPortPanels();
            break;
        case cKorvoPortChainsChanged: {
            InterfacePtr<IKorvoNotificationWithObject> withObject;
            // The notification carries an untyped pointer that is taken as TKorvoPortChainsData.
            // The low three bits of its channel set are used directly as the row mask, so channel
            // numbers and cRowMask_ values must stay in step: bits 0b1100 refresh only the row of
            // 0b100.
            if (Supports(ANotification, withObject))
                if (auto* data = static_cast<TKorvoPortChainsData*>(withObject->GetData()))
                    RefreshPortPanel(data->KorvoPort, int(data->Channels.Bits() & 7));
            break;
        }
        case cKorvoProjectCoreTreeChanged:
            // The columns show projects for their hard devices too, so they are rebuilt along with
            // the tree.
            RebuildCoresGrid();
            for (TKorvoPortPanel* panel : FPortPanels)
                panel->RebuildHardDeviceProjects();
            break;
        case cKorvoProcessFlowStatusChanged: {
            // The Live box depends on flows in general and is updated in any case. The column is
            // refreshed only if the notification names a hard device on a visible port.
            Check_GoLive->setEnabled(!AnyFlowRunning());
            InterfacePtr<IKorvoNotificationWithInterface> withInterface;
            InterfacePtr<IDeviceLink_Hard> hard;
            if (Supports(ANotification, withInterface) && Supports(withInterface->GetData(), hard))
                if (TKorvoPortPanel* panel = PanelOfPort(hard->GetKorvoPort())) {
                    panel->UpdateDevicePanels();
                    panel->RefreshRowStates(cRowMask_Hard | cRowMask_Soft);
                }
            break;
        }
        default:
            break;
        }
        return;
    }
    InterfacePtr<IViewNotification> view;
    if (Supports(ANotification, view)) {
        if (view->GetCode() == cApplicationStartupComplete) {
            LayoutPortPanels();
            AdjustHeights();
            const auto workbench = KorvoWorkbench();
            // A group restored from an earlier session may name a port that is not there now; the
            // view then falls back to all devices. If that is already the group, SetViewState
            // returns without a rebuild.
            if (workbench && !workbench->FindKorvoPort(FCurrentGroup.PortID)) SelectGroup(cAll, cAllCaption);
        } else if (view->GetCode() == cApplicationShutdownStarted) {
            // The links are given up when shutdown starts and not first in the destructor. With
            // the visible ports cleared as well, the focused port and devices are null from here
            // on.
            for (TKorvoPortPanel* panel : FPortPanels)
                panel->ReleaseLinks();
            FVisiblePorts.clear();
        }
    }
}

// ---- events ----

void TKorvoWorkbenchForm::showEvent(QShowEvent* AEvent) {
    QWidget::showEvent(AEvent);
    // Disabled until FullRefresh has read the workbench and decides whether the box may be used.
    Check_GoLive->setEnabled(false);
    FullRefresh();
    // EndUpdate adjusts the heights only at the outermost level, so this call matters when the
    // window is shown while an update is still open.
    AdjustHeights();
}

void TKorvoWorkbenchForm::hideEvent(QHideEvent* AEvent) {
    QWidget::hideEvent(AEvent);
    // A port chosen for a menu has no meaning once the window is hidden.
    SetSelectedDevicePort(nullptr);
}

void TKorvoWorkbenchForm::resizeEvent(QResizeEvent* AEvent) {
    QWidget::resizeEvent(AEvent);
    // The heights are set at once, while the layout waits for EndUpdate and so runs a single time
    // against the new viewport width. Inside a larger update it waits for that one to end.
    BeginUpdate();
    AdjustHeights();
    LayoutPortPanels();
    EndUpdate(false);
}

void TKorvoWorkbenchForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor face = palette().color(QPalette::Button);
    QLinearGradient gradient(0, 0, 0, height());
    // The top is 5 percent brighter than the button colour, cut off at 255: a component of 200
    // becomes 210, one of 250 would be 262 and stays at 255.
    gradient.setColorAt(0,
                        QColor(std::min(255, int(face.red() * 1.05)), std::min(255, int(face.green() * 1.05)),
                               std::min(255, int(face.blue() * 1.05))));
    gradient.setColorAt(1, face);
    painter.fillRect(rect(), gradient);
}

// ---- Flow strips ----

QImage TKorvoWorkbenchForm::Picture(const QString& AName) {
    // Draws a 16 by 16 picture for a name: a disc for a status, an arrow or triangle for the known
    // actions, a coloured tile for the rest. An empty name gives a null image. The format has no
    // alpha channel, hence the key colour.
    if (AName.isEmpty()) return QImage();
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::magenta); // the key colour: transparent when drawn
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(80, 80, 80));
    const QColor status = StatusColour(AName);
    // The fallback grey marks a name as no status, but Image_Disabled has that same grey and is
    // therefore asked for by name. This test must stay ahead of the prefix tests: "Image_Running"
    // also begins with "Image_Run" and would turn from a disc into the green triangle.
    const bool isStatus = status != QColor(150, 150, 150) || AName == QStringLiteral("Image_Disabled");
    if (isStatus) {
        painter.setBrush(status);
        painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    } else if (AName.startsWith(QStringLiteral("Image_Run"))) {
        painter.setBrush(QColor(40, 150, 60));
        painter.drawPolygon(QPolygonF({QPointF(4, 2.5), QPointF(13, 8), QPointF(4, 13.5)}));
    } else if (AName.startsWith(QStringLiteral("Image_Download"))) {
        painter.setBrush(QColor(50, 110, 200));
        painter.drawPolygon(QPolygonF({QPointF(5, 2.5), QPointF(11, 2.5), QPointF(11, 8), QPointF(14, 8),
                                       QPointF(8, 14), QPointF(2, 8), QPointF(5, 8)}));
    } else if (AName == QStringLiteral("Image_Expand") || AName == QStringLiteral("Image_Collapse")) {
        const bool expand = AName == QStringLiteral("Image_Expand");
        painter.setBrush(QColor(90, 90, 90));
        painter.drawPolygon(expand ? QPolygonF({QPointF(3, 5), QPointF(13, 5), QPointF(8, 11)})
                                   : QPolygonF({QPointF(3, 11), QPointF(13, 11), QPointF(8, 5)}));
    } else {
        // The hue comes from the hash of the name, 0 to 359, so an unknown name keeps its colour
        // from one drawing to the next. Two names can fall on the same hue.
        painter.setBrush(QColor::fromHsv(int(qHash(AName) % 360), 140, 220));
        painter.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
    }
    return image;
}

void TKorvoWorkbenchForm::SelectDeviceLink(const InterfacePtr<IDeviceLink_Hard>& ALink) {
    // The explicit conversion selects the general overload; passing ALink as it is would call this
    // method again without end.
    SelectDeviceLink(InterfacePtr<IDeviceLink>(ALink));
}

IKorvoWorkbenchServices* TKorvoWorkbenchForm::Workbench() {
    // The workbench object serves the units around it as well; within this module it is one class.
    return dynamic_cast<IKorvoWorkbenchServices*>(KorvoWorkbench().Get());
}

void TKorvoWorkbenchForm::RunHardDeviceFlow(const InterfacePtr<IDeviceLink_Hard>& ALink, bool ARebuild,
                                            bool ADownloadOnly) {
    // Without installed commands the request is dropped silently, here as in
    // RunHardDeviceFlowStage below.
    if (TKorvoWorkbenchCommands* commands = WorkbenchCommands())
        commands->Flows.RunHardDeviceFlow(InterfacePtr<IDeviceLink>(ALink), ARebuild, ADownloadOnly);
}

void TKorvoWorkbenchForm::RunHardDeviceFlowStage(const InterfacePtr<IDeviceLink_Hard>& ALink,
                                                 const InterfacePtr<IProcessFlow>& AFlow, bool ARunAll) {
    if (TKorvoWorkbenchCommands* commands = WorkbenchCommands())
        commands->Flows.RunHardDeviceFlowStage(InterfacePtr<IDeviceLink>(ALink), AFlow, ARunAll);
}

} // namespace gatecraft
