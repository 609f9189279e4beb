/*
 * Shows one processor's registers, disassembly and memory, and resets, pauses, steps and runs it.
 * Register values go into the grid through the text functions; an edit comes back through the
 * parse functions, is written to the register and shown again. ReadAndUpdateDisplay does the
 * reading and is reached from buttons, timers, show events and stop notifications. FFilling keeps
 * the grid's own refills from being taken for edits, while FShownPC and FShownRunning record what
 * the panel shows, so that Timer_FollowTimer can tell when the core has moved on. The memory and
 * disassembly views exist only after the first FormShow.
 */
#include "benchware/ProcessorForms/Form_OCDS.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "benchware/framework/Rt_AbstractKorvoDriver.h"
#include "benchware/MemoryInstrument/Frame_MultiMemorySpaceEditors.h"
#include "benchware/ProcessorForms/Frame_Disassembler.h"
#include "platform/Color.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/deviceforms/Options_MemorySpace.h"
#include "rtl/deviceforms/RT_DisassemblyView.h"
#include "rtl/idl/KorvoNotificationInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace {

constexpr TColor cRegisterAreaColor = 13805311;
constexpr TColor cDisassemblyColor = 7521515;
constexpr TColor cMemoryColor = 13565927;
constexpr TColor cCream = 0xF0FBFF;
constexpr TColor cSkyBlue = 0xF0CAA6;
constexpr TColor cMoneyGreen = 0xC0DCC0;
constexpr TColor cReadOnlyColumn = 16316664;

QWidget* ColouredPanel(QWidget* Parent, const QString& Name, TColor Colour) {
    auto* panel = new QFrame(Parent);
    panel->setObjectName(Name);
    panel->setFrameShape(QFrame::Panel);
    panel->setLineWidth(2);
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, ColorToQColor(Colour));
    panel->setPalette(colours);
    // Without this Qt leaves a child widget's background unpainted and the palette colour would
    // not be seen.
    panel->setAutoFillBackground(true);
    return panel;
}

QPushButton* AddButton(QWidget* Parent, QLayout* Layout, const QString& Name, const QString& Caption) {
    auto* button = new QPushButton(Caption, Parent);
    button->setObjectName(Name);
    Layout->addWidget(button);
    return button;
}

// Opens an editor only in the columns that may be edited.
class TRegisterDelegate : public QStyledItemDelegate {
public:
    TRegisterDelegate(TKorvoProcessorForm& AForm, QObject* Parent)
        : QStyledItemDelegate(Parent)
        , FForm(AForm) {}
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                          const QModelIndex& Index) const override {
        // Qt's editable flag belongs to a whole row, so the choice by column is made here; a null
        // editor makes Qt open none.
        return FForm.CanEditColumn(Index.column()) ? QStyledItemDelegate::createEditor(Parent, Option, Index)
                                                   : nullptr;
    }

private:
    TKorvoProcessorForm& FForm;
};

uint32_t WidthMask(int32_t Width) {
    // A shift by 32 is undefined for a 32-bit value, so full width is handled apart, and a width
    // of 0 or less also keeps all the bits. Width 8 gives (1 << 8) - 1 = 0xFF.
    return Width <= 0 || Width >= 32 ? 0xFFFFFFFFu : (1u << Width) - 1;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Register texts

QString RegisterHexText(uint32_t Value, int32_t Width) {
    return QString::number(Value & WidthMask(Width), 16).toUpper();
}

// Writes the bits in groups of four counted from the right, without those above the width. Value 5
// at width 6 has 26 leading digits blanked, which leaves "00" and "0101" in the last two groups,
// and the result is "00-0101". A width of 0 gives an empty text.
QString RegisterBinaryText(uint32_t Value, int32_t Width) {
    const int32_t width = std::clamp(Width, 0, 32);
    // All 32 digits are laid out first, so that a digit's place in the string fixes its group
    // whatever the width.
    QString digits = QString::number(Value, 2).rightJustified(32, QLatin1Char('0')).right(32);
    for (int i = 0; i < 32 - width; ++i)
        digits[i] = QLatin1Char(' ');
    QString text;
    for (int group = 0; group < 8; ++group) {
        if (group > 0) text += QLatin1Char('-');
        text += digits.mid(group * 4, 4);
    }
    // A hyphen that borders a blanked digit separates nothing, so it is blanked too and goes with
    // the final trim.
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('-') && ((i > 0 && text[i - 1] == QLatin1Char(' ')) ||
                                            (i + 1 < text.size() && text[i + 1] == QLatin1Char(' '))))
            text[i] = QLatin1Char(' ');
    return text.trimmed();
}

static QString GroupedNumber(qlonglong Value) {
    QLocale locale;
    // Clearing the option forces the separators on even where the default locale was set to omit
    // them. ParseRegisterSigned removes the same locale's separator again.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(Value);
}

QString RegisterSignedText(uint32_t Value) {
    return GroupedNumber(int32_t(Value));
}

QString RegisterUnsignedText(uint32_t Value) {
    return GroupedNumber(qlonglong(Value));
}

// One character for each byte the width reaches into, high byte first, with a dot for a byte
// outside printable ASCII. 0x4142 at width 16 gives "AB"; the low byte is shown at any width.
QString RegisterCharText(uint32_t Value, int32_t Width) {
    QString text;
    auto add = [&](int Byte) {
        const uint32_t c = (Value >> (8 * Byte)) & 0xFF;
        text += c < 32 || c > 126 ? QLatin1Char('.') : QChar(char16_t(c));
    };
    if (Width > 24) add(3);
    if (Width > 16) add(2);
    if (Width > 8) add(1);
    add(0);
    return text;
}

// Reads hexadecimal with or without "0x". Empty or unreadable text, or a value beyond 32 bits such
// as 100000000, gives Current back, so that a mistyped edit leaves the register's value as it was.
uint32_t ParseRegisterHex(const QString& Text, uint32_t Current) {
    QString text = Text.trimmed();
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) text = text.mid(2);
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, 16);
    return ok && !text.isEmpty() && value <= 0xFFFFFFFFull ? uint32_t(value) : Current;
}

// Reads back what RegisterBinaryText shows: blanks and hyphens are passed over, so "0000-0101"
// gives 5, and a leading "b" is allowed. Another character, no digit at all or a 33rd digit gives
// Current; leading zeros count as digits.
uint32_t ParseRegisterBinary(const QString& Text, uint32_t Current) {
    QString text = Text.trimmed();
    if (text.startsWith(QLatin1Char('b'), Qt::CaseInsensitive)) text = text.mid(1);
    uint64_t value = 0;
    int digits = 0;
    for (QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('-')) continue;
        if (c != QLatin1Char('0') && c != QLatin1Char('1')) return Current;
        value = value << 1 | uint64_t(c == QLatin1Char('1'));
        if (++digits > 32) return Current;
    }
    return digits > 0 ? uint32_t(value) : Current;
}

// The shown text carries group separators; they are read back as well.
uint32_t ParseRegisterSigned(const QString& Text, uint32_t Current) {
    QString text = Text.trimmed();
    text.remove(QLocale().groupSeparator());
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    // The range joins the signed and the unsigned one, so -1 and 4294967295 are both accepted and
    // both become 0xFFFFFFFF.
    if (!ok || value < INT32_MIN || value > UINT32_MAX) return Current;
    return uint32_t(value);
}

// ---------------------------------------------------------------------------------------
// Form

std::function<QString(IKorvoDevice& Device)> TKorvoProcessorForm::CoreDesignatorLookup;
// Shared by all the panels and handed to a disassembler frame when FormShow makes it; a later
// change does not reach a panel that already has its frame.
QString TKorvoProcessorForm::DisassemblerModuleFolder;

// Builds the grid, the buttons, the timers and two empty holders. The views that fill the holders
// wait for the first FormShow, and nothing is read from the processor's registers here.
TKorvoProcessorForm::TKorvoProcessorForm(const InterfacePtr<IKorvoDevice>& ADevice, const QString& AProject)
    : TServerPanelForm(nullptr)
    , FDevice(ADevice)
    , FProject(AProject) {
    setObjectName(QStringLiteral("KorvoProcessorForm"));
    setWindowTitle(QStringLiteral("Korvo Device Controller"));
    resize(702, 622);
    QFont font(QStringLiteral("Helv"));
    font.setPixelSize(11);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter"));
    splitter->setHandleWidth(5);
    layout->addWidget(splitter, 1);

    // Registers.
    QWidget* registers = ColouredPanel(splitter, QStringLiteral("Panel_Registers"), cRegisterAreaColor);
    auto* registerLayout = new QVBoxLayout(registers);
    registerLayout->setContentsMargins(2, 2, 2, 2);
    registerLayout->setSpacing(0);
    Grid_ProcessorRegisters = new QTreeWidget(registers);
    Grid_ProcessorRegisters->setObjectName(QStringLiteral("Grid_ProcessorRegisters"));
    Grid_ProcessorRegisters->setRootIsDecorated(false);
    Grid_ProcessorRegisters->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid_ProcessorRegisters->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid_ProcessorRegisters->setEditTriggers(QAbstractItemView::DoubleClicked |
                                             QAbstractItemView::EditKeyPressed |
                                             QAbstractItemView::SelectedClicked);
    Grid_ProcessorRegisters->setItemDelegate(new TRegisterDelegate(*this, Grid_ProcessorRegisters));
    Grid_ProcessorRegisters->setHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Width"), QStringLiteral("Hex"), QStringLiteral("Binary"),
         QStringLiteral("Signed"), QStringLiteral("Unsigned"), QStringLiteral("Char")});
    Grid_ProcessorRegisters->headerItem()->setToolTip(0, QStringLiteral("Processor Registers"));
    QPalette gridColours = Grid_ProcessorRegisters->palette();
    gridColours.setColor(QPalette::Base, ColorToQColor(cCream));
    Grid_ProcessorRegisters->setPalette(gridColours);
    const int widths[] = {62, 42, 72, 296, 90, 90, 40};
    for (int i = 0; i < 7; ++i)
        Grid_ProcessorRegisters->setColumnWidth(i, widths[i]);
    registerLayout->addWidget(Grid_ProcessorRegisters, 1);
    QWidget* strip = ColouredPanel(registers, QStringLiteral("Panel_RefreshStrip"), cSkyBlue);
    strip->setFixedHeight(23);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(2, 0, 2, 0);
    Button_RefreshProcessorRegisters = AddButton(
        strip, stripLayout, QStringLiteral("Button_RefreshProcessorRegisters"), QStringLiteral("Refresh"));
    stripLayout->addStretch(1);
    registerLayout->addWidget(strip);

    // A widget created with the splitter as its parent becomes the next pane, so the order of the
    // ColouredPanel calls is the order from top to bottom, and the sizes set below follow it.
    Panel_DisassemblyHolder =
        ColouredPanel(splitter, QStringLiteral("Panel_DisassemblyHolder"), cDisassemblyColor);
    // The layout installs itself on its holder and is owned by it; FormShow adds the view to it
    // later.
    new QVBoxLayout(Panel_DisassemblyHolder);
    Panel_DisassemblyHolder->layout()->setContentsMargins(2, 2, 2, 2);
    Panel_MemorySpaces = ColouredPanel(splitter, QStringLiteral("Panel_MemorySpaces"), cMemoryColor);
    new QVBoxLayout(Panel_MemorySpaces);
    Panel_MemorySpaces->layout()->setContentsMargins(2, 2, 2, 2);
    // The memory pane gets the rest of the form's height of 622: less the other two panes, the
    // button strip of 25 and two splitter handles of 5 each, that is 215.
    splitter->setSizes({285, 87, 622 - 285 - 87 - 25 - 10});

    // Run buttons.
    QWidget* bottom = ColouredPanel(this, QStringLiteral("Panel_BottomButtons"), cMoneyGreen);
    bottom->setFixedHeight(25);
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(2, 0, 2, 0);
    Button_MCU_Reset =
        AddButton(bottom, buttons, QStringLiteral("Button_MCU_Reset"), QStringLiteral("Reset"));
    Button_MCU_Pause =
        AddButton(bottom, buttons, QStringLiteral("Button_MCU_Pause"), QStringLiteral("Pause"));
    Button_MCU_Continue =
        AddButton(bottom, buttons, QStringLiteral("Button_MCU_Continue"), QStringLiteral("Continue"));
    Button_SingleStep =
        AddButton(bottom, buttons, QStringLiteral("Button_SingleStep"), QStringLiteral("Single Step"));
    Button_MCU_RunSteps =
        AddButton(bottom, buttons, QStringLiteral("Button_MCU_RunSteps"), QStringLiteral("Run Steps"));
    Edit_StepCount = new QLineEdit(QStringLiteral("1000"), bottom);
    Edit_StepCount->setObjectName(QStringLiteral("Edit_StepCount"));
    Edit_StepCount->setFixedWidth(60);
    buttons->addWidget(Edit_StepCount);
    buttons->addStretch(1);
    layout->addWidget(bottom);

    auto* diagnostic = new QAction(QStringLiteral("Run Diagnostic"), this);
    diagnostic->setObjectName(QStringLiteral("Button_Diagnostic"));
    addAction(diagnostic);
    // The form's actions become its context menu, which is where the diagnostic is offered.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // Waits for a running core to stop. It is started when the core is set running or found
    // running, and stopped by the first tick that finds it paused.
    Timer_Polling = new QTimer(this);
    Timer_Polling->setObjectName(QStringLiteral("Timer_Polling"));
    Timer_Polling->setInterval(1000);
    // Runs while the panel is shown and looks for changes the panel did not make itself.
    Timer_Follow = new QTimer(this);
    Timer_Follow->setObjectName(QStringLiteral("Timer_Follow"));
    Timer_Follow->setInterval(250);
    connect(Timer_Follow, &QTimer::timeout, this, [this] { Timer_FollowTimer(); });
    // Repeats UpdateCaption until the core's designator is known.
    Timer_CaptionUpdate = new QTimer(this);
    Timer_CaptionUpdate->setObjectName(QStringLiteral("Timer_CaptionUpdate"));
    Timer_CaptionUpdate->setInterval(100);

    connect(Button_RefreshProcessorRegisters, &QPushButton::clicked, this,
            [this] { ReadAndUpdateDisplay(); });
    connect(Button_MCU_Reset, &QPushButton::clicked, this, [this] { Button_MCU_ResetClick(); });
    connect(Button_MCU_Pause, &QPushButton::clicked, this, [this] { Button_MCU_PauseClick(); });
    connect(Button_MCU_Continue, &QPushButton::clicked, this, [this] { Button_MCU_ContinueClick(); });
    connect(Button_SingleStep, &QPushButton::clicked, this, [this] { Button_SingleStepClick(); });
    connect(Button_MCU_RunSteps, &QPushButton::clicked, this, [this] { Button_MCU_RunStepsClick(); });
    connect(diagnostic, &QAction::triggered, this, [this] { Button_DiagnosticClick(); });
    connect(Timer_Polling, &QTimer::timeout, this, [this] { Timer_PollingTimer(); });
    connect(Timer_CaptionUpdate, &QTimer::timeout, this, [this] { Timer_CaptionUpdateTimer(); });
    // The signal also comes when the code sets a text, not just when the user does; FFilling tells
    // the two apart.
    connect(Grid_ProcessorRegisters, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* Item, int Column) {
                if (!FFilling)
                    Grid_RegistersEdited(Grid_ProcessorRegisters->indexOfTopLevelItem(Item), Column,
                                         Item->text(Column));
            });
    Loaded();
    // Started before UpdateCaption, which stops it if the designator is already known.
    Timer_CaptionUpdate->start();
    UpdateCaption();
    // The callback uses the widgets and timers through this, so the listener is made last, when
    // they all exist.
    FStopListener = std::make_unique<TClientNotifications>(
        [this](const InterfacePtr<INotification>& ANotification) { ProcessorStopped(ANotification); });
}

TKorvoProcessorForm::~TKorvoProcessorForm() {
    Timer_Polling->stop();
    // Dropped before the members and child widgets go, since a notification that arrived later
    // would call into a form being destroyed.
    FStopListener.reset();
}

// Shows a stop that was announced from elsewhere. Notifications of another kind or code, or for
// another device, are passed over.
void TKorvoProcessorForm::ProcessorStopped(const InterfacePtr<INotification>& ANotification) {
    InterfacePtr<IKorvoNotificationWithInterface> stop;
    if (!FDevice || !Supports(ANotification, stop) || stop->GetCode() != cKorvoProcessorStopped) return;
    const InterfacePtr<IKorvoDevice> device = QueryInterfacePtr<IKorvoDevice>(stop->GetData().Get());
    // A hidden panel reads its processor again when it is shown.
    if (device.Get() != FDevice.Get() || !isVisible()) return;
    // The stop is shown at once, so the next poll has nothing left to wait for.
    Timer_Polling->stop();
    try {
        ReadAndUpdateDisplay();
        RefreshMemoryViews();
    } catch (const std::exception& e) {
        // The debugger that stopped the core goes on; the panel says why it shows old values.
        ShowError(QStringLiteral("The debugger panel of %1 could not read the processor: %2")
                      .arg(windowTitle(), QString::fromUtf8(e.what())));
    }
}

// Gives an empty path when there is no workbench or it knows no project for the device. FormShow
// then makes the memory views with that empty path.
QString TKorvoProcessorForm::DeviceProjectPath(IKorvoDevice& ADevice) {
    const InterfacePtr<IKorvoWorkbench> workbench = GetKorvoWorkbench();
    const InterfacePtr<IProject> project =
        workbench ? workbench->GetProjectFromDevice(InterfacePtr<IKorvoDevice>(&ADevice)) : nullptr;
    return project ? project->DM_ProjectFullPath() : QString();
}

void TKorvoProcessorForm::UpdateCaption() {
    if (!FDevice) return;
    const QString name = FDevice->GetDeviceName();
    const QString core = CoreDesignatorLookup ? CoreDesignatorLookup(*FDevice) : QString();
    // Without a designator the device's name stands alone and the timer runs on, so the lookup is
    // tried again 100 ms later. Once found, the title becomes the name, " - " and the designator,
    // and the timer stops.
    if (core.isEmpty()) {
        setWindowTitle(name);
        return;
    }
    setWindowTitle(name + QStringLiteral(" - ") + core);
    Timer_CaptionUpdate->stop();
}

void TKorvoProcessorForm::Timer_CaptionUpdateTimer() {
    UpdateCaption();
}

// Called at each show. The first call makes the memory and disassembly views, later ones only
// refresh what is there.
void TKorvoProcessorForm::FormShow() {
    UpdateCaption();
    if (!FSetUpDone) {
        // Set before the views are made, so that another show, even one that comes meanwhile, does
        // not make a second set.
        FSetUpDone = true;
        // The panel is made when the core is found on its chain, before the devices view has
        // matched it with its project: the project is asked for when the views are made.
        if (FProject.isEmpty()) FProject = DeviceProjectPath(*FDevice);
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        FMemoryViews = new benchware::TMultiMemorySpaceEditors(Panel_MemorySpaces, true, FProject, FDevice);
        Panel_MemorySpaces->layout()->addWidget(FMemoryViews);
        FDisassembler = new TDisassemblerFrame(Panel_DisassemblyHolder);
        FDisassembler->ModuleFolder = DisassemblerModuleFolder;
        Panel_DisassemblyHolder->layout()->addWidget(FDisassembler);
        FDisassembler->SetDevice(FDevice);
        FMemoryViews->show();
        FDisassembler->show();
        QApplication::restoreOverrideCursor();
    } else {
        // Hidden, the panel followed nothing: its memory views read again too.
        RefreshMemoryViews();
    }
    // Comes after the views are made, so that the first reading fills the disassembly along with
    // the registers.
    ReadAndUpdateDisplay();
}

void TKorvoProcessorForm::showEvent(QShowEvent* Event) {
    TServerPanelForm::showEvent(Event);
    // Polling resumes as it was when the panel was hidden.
    if (FPollingWhenHidden) Timer_Polling->start();
    // Used up here, so that a further show without a hide in between does not start polling again.
    FPollingWhenHidden = false;
    FormShow();
    // Started last, when FormShow has recorded in FShownPC and FShownRunning what the follow timer
    // compares with.
    Timer_Follow->start();
}

void TKorvoProcessorForm::hideEvent(QHideEvent* Event) {
    // Noted before the timer is stopped, as it would read as inactive afterwards.
    FPollingWhenHidden = Timer_Polling->isActive();
    Timer_Polling->stop();
    Timer_Follow->stop();
    TServerPanelForm::hideEvent(Event);
}

// Writes one register into its row. Each setText may raise itemChanged, so the caller must have
// set FFilling; otherwise the new texts would be handled as user edits.
void TKorvoProcessorForm::FillRow(QTreeWidgetItem& Item, IProcessorRegister& Register) {
    const uint32_t value = Register.GetValue();
    const int32_t width = Register.GetWidth();
    Item.setText(Column_RegisterName, Register.GetName());
    Item.setText(Column_RegisterWidth, QString::number(width));
    Item.setText(Column_RegisterHex, RegisterHexText(value, width));
    Item.setText(Column_RegisterBinary, RegisterBinaryText(value, width));
    Item.setText(Column_RegisterSigned, RegisterSignedText(value));
    Item.setText(Column_RegisterUnsigned, RegisterUnsignedText(value));
    Item.setText(Column_RegisterChar, RegisterCharText(value, width));
    // Makes the whole row editable; TRegisterDelegate then narrows this to the columns
    // CanEditColumn allows.
    Item.setFlags(Item.flags() | Qt::ItemIsEditable);
    const QColor readOnly = ColorToQColor(cReadOnlyColumn);
    const QFont fixed(QStringLiteral("Courier New"));
    for (int column = 0; column < 7; ++column) {
        if (column != Column_RegisterName) Item.setFont(column, fixed);
        if (column == Column_RegisterName || column == Column_RegisterWidth ||
            column == Column_RegisterSigned || column == Column_RegisterChar)
            Item.setBackground(column, readOnly);
        Item.setTextAlignment(column, column == Column_RegisterName ? Qt::AlignLeft | Qt::AlignVCenter
                                                                    : Qt::AlignRight | Qt::AlignVCenter);
    }
}

// Reads the registers and the disassembly again in one temporary suspension of the core, then
// brings the buttons up to date. An exception from the reading ends the suspension, restores the
// grid and is passed on to the caller.
void TKorvoProcessorForm::ReadAndUpdateDisplay() {
    if (!FDevice) return;
    // Timer_FollowTimer compares this with the PC it finds later and reads again when they differ.
    if (const InterfacePtr<IProcessorRegister> pc = FDevice->GetProcessorRegister_PC())
        FShownPC = pc->GetValue();
    FFilling = true;
    Grid_ProcessorRegisters->setUpdatesEnabled(false);
    const int32_t count = FDevice->ProcessorRegisterCount();
    // The rows are rebuilt only when the number of registers has changed; otherwise they are
    // reused, which keeps the user's selection.
    if (count != Grid_ProcessorRegisters->topLevelItemCount()) Grid_ProcessorRegisters->clear();
    FDevice->TemporarySuspend();
    try {
        for (int32_t i = 0; i < count; ++i) {
            QTreeWidgetItem* item = Grid_ProcessorRegisters->topLevelItem(i);
            // An item made with the tree as its parent is appended to it, so row i stays register
            // i. Grid_RegistersEdited relies on this, and so a register that cannot be had still
            // takes up a row.
            if (!item) item = new QTreeWidgetItem(Grid_ProcessorRegisters);
            InterfacePtr<IProcessorRegister> reg = FDevice->GetProcessorRegister(i);
            if (reg) FillRow(*item, *reg);
        }
        if (FDisassembler) FDisassembler->UpdateDisplay(true);
    } catch (...) {
        // The core must not be left suspended and the grid must not stay frozen or deaf to edits,
        // so all three are undone before the exception goes on.
        FDevice->ContinueFromTemporarySuspend();
        Grid_ProcessorRegisters->setUpdatesEnabled(true);
        FFilling = false;
        throw;
    }
    FDevice->ContinueFromTemporarySuspend();
    Grid_ProcessorRegisters->setUpdatesEnabled(true);
    FFilling = false;
    // Tells UpdateButtons that the values are fresh, so that it does not blank them when it finds
    // the core running.
    FReading = true;
    UpdateButtons();
    FReading = false;
}

// These are the columns that have a parser in Grid_RegistersEdited; a column added here needs one
// there as well.
bool TKorvoProcessorForm::CanEditColumn(int Column) const {
    return Column == Column_RegisterHex || Column == Column_RegisterBinary || Column == Column_RegisterSigned;
}

// Writes an edited cell to the register whose index is the row. The row is -1 when the grid does
// not know the item, and that is ignored.
void TKorvoProcessorForm::Grid_RegistersEdited(int Row, int Column, const QString& Text) {
    if (!FDevice || Row < 0 || Row >= FDevice->ProcessorRegisterCount()) return;
    InterfacePtr<IProcessorRegister> reg = FDevice->GetProcessorRegister(Row);
    if (!reg) return;
    // The value the parsers fall back on: after a text such as "xyz" the register is given its
    // present value again.
    uint32_t value = reg->GetValue();
    if (Column == Column_RegisterHex)
        value = ParseRegisterHex(Text, value);
    else if (Column == Column_RegisterBinary)
        value = ParseRegisterBinary(Text, value);
    else if (Column == Column_RegisterSigned)
        value = ParseRegisterSigned(Text, value);
    if (CanEditColumn(Column)) reg->SetValue(value);
    FFilling = true;
    // The row is filled from the register and not from the typed text, so the other columns follow
    // the edit and a rejected text is replaced by the real value.
    if (QTreeWidgetItem* item = Grid_ProcessorRegisters->topLevelItem(Row)) FillRow(*item, *reg);
    FFilling = false;
}

void TKorvoProcessorForm::RefreshMemoryViews() {
    // There are no memory views before the first show.
    if (FMemoryViews) FMemoryViews->RefreshCurrent(false, false);
}

void TKorvoProcessorForm::Button_MCU_ResetClick() {
    FDevice->ResetProcessor();
    ReadAndUpdateDisplay();
    RefreshMemoryViews();
}

void TKorvoProcessorForm::Button_MCU_PauseClick() {
    FDevice->PauseProcessor();
    ReadAndUpdateDisplay();
    RefreshMemoryViews();
}

// One step first, so that a processor paused on a breakpoint leaves it before it runs.
void TKorvoProcessorForm::Button_MCU_ContinueClick() {
    FDevice->SingleStepProcessor();
    FDevice->ContinueProcessor();
    // The registers are not read here: UpdateButtons blanks them if the core is now running, and
    // the polling timer reads them once it has stopped.
    Timer_Polling->start();
    UpdateButtons();
}

void TKorvoProcessorForm::Button_SingleStepClick() {
    FDevice->SingleStepProcessor();
    ReadAndUpdateDisplay();
    RefreshMemoryViews();
}

void TKorvoProcessorForm::Button_MCU_RunStepsClick() {
    bool ok = false;
    int32_t steps = Edit_StepCount->text().trimmed().toInt(&ok, 10);
    // Text that is no number, or one too large for an int, counts as a single step.
    if (!ok) steps = 1;
    FDevice->RunSteps(steps);
    // The registers are not read here; Timer_FollowTimer reads them when it finds the paused core
    // at another PC.
    UpdateButtons();
    RefreshMemoryViews();
}

// A core whose driver tests nothing answers RunDiagnostic all the same; that answer is neither
// a pass nor a failure, so the user is told the core has no self-test. A driver that does not
// say whether it tests is taken at its word.
bool TKorvoProcessorForm::CoreHasSelfTest() const {
    const InterfacePtr<IKorvoDriver> driver = FDevice->KorvoDriver();
    if (!driver) return false;
    InterfacePtr<benchware::IKorvoSelfTest> selfTest;
    // A driver without the interface makes the first half true, so the second half is asked only
    // when selfTest is set.
    return !Supports(driver, selfTest) || selfTest->HasSelfTest();
}

void TKorvoProcessorForm::Button_DiagnosticClick() {
    const QString text = QStringLiteral("Diagnotic On ") + windowTitle();
    // Asked before RunDiagnostic, whose answer would otherwise be reported as a pass or a failure.
    if (!CoreHasSelfTest()) {
        ShowInfo(text + QStringLiteral(" - Not run: the %1 core has no self-test, so nothing was tested.")
                            .arg(FDevice->GetDeviceDisplayName()));
        return;
    }
    if (FDevice->RunDiagnostic())
        ShowInfo(text + QStringLiteral(" - Passed"));
    else
        ShowError(text + QStringLiteral(" - Failed"));
    UpdateButtons();
}

void TKorvoProcessorForm::Timer_PollingTimer() {
    if (!FDevice->ProcessorIsPaused()) return;
    // Stopped before the reading, so an exception there does not bring the same attempt back every
    // second.
    Timer_Polling->stop();
    ReadAndUpdateDisplay();
}

// Catches up with a core that was run, stepped or stopped from outside the panel. A running core
// is handed to the polling timer; a paused one is read again only if it is not what the panel
// shows.
void TKorvoProcessorForm::Timer_FollowTimer() {
    if (!FDevice) return;
    // A core that another started (End Debugging lets the program run on, the devices view
    // continues it): the buttons offer Pause, and the panel waits for its next stop.
    if (FDevice->ProcessorIsRunning()) {
        // Done once for each run: UpdateButtons sets FShownRunning, so later ticks return without
        // doing anything.
        if (!FShownRunning) {
            UpdateButtons();
            Timer_Polling->start();
        }
        return;
    }
    // While polling is active the stop belongs to Timer_PollingTimer, and a core that is neither
    // running nor paused is left alone.
    if (Timer_Polling->isActive() || !FDevice->ProcessorIsPaused()) return;
    const InterfacePtr<IProcessorRegister> pc = FDevice->GetProcessorRegister_PC();
    // With 0x100 shown, a core now paused at 0x104 is read again, and one still at 0x100 is not.
    // If the panel last showed it running, it is read even at the same PC, because its values may
    // have been blanked.
    if (!pc || (pc->GetValue() == FShownPC && !FShownRunning)) return;
    ReadAndUpdateDisplay();
    RefreshMemoryViews();
    UpdateButtons();
}

// While the core runs its registers change all the time: the values of its last stop are not
// shown as if they were its registers now.
void TKorvoProcessorForm::ClearRegisterValues() {
    // Without the flag each blanked cell would pass for an edit: the empty text would parse to the
    // present value, which would be written back and fill the row again.
    FFilling = true;
    for (int row = 0; row < Grid_ProcessorRegisters->topLevelItemCount(); ++row)
        for (int column = Column_RegisterHex; column <= Column_RegisterChar; ++column)
            Grid_ProcessorRegisters->topLevelItem(row)->setText(column, QString());
    FFilling = false;
}

// Asks the core for its state and enables the buttons to match. Reset is tested before paused, so
// a core that reports both is shown as reset; one that reports neither is taken to be running.
// Single Step and Run Steps stay enabled in each state.
void TKorvoProcessorForm::UpdateButtons() {
    for (QPushButton* button :
         {Button_MCU_Reset, Button_MCU_Pause, Button_MCU_Continue, Button_SingleStep, Button_MCU_RunSteps})
        button->setEnabled(true);
    // Kept so that the values are blanked only on the change to running; otherwise a later call
    // would wipe what a refresh had read during the run.
    const bool wasRunning = FShownRunning;
    FShownRunning = false;
    if (FDevice->ProcessorIsReset()) {
        Button_MCU_Reset->setEnabled(false);
        Button_MCU_Pause->setEnabled(false);
        Button_MCU_Continue->setEnabled(true);
    } else if (FDevice->ProcessorIsPaused()) {
        Button_MCU_Pause->setEnabled(false);
        Button_MCU_Reset->setEnabled(true);
        Button_MCU_Continue->setEnabled(true);
    } else {
        Button_MCU_Continue->setEnabled(false);
        Button_MCU_Reset->setEnabled(true);
        Button_MCU_Pause->setEnabled(true);
        FShownRunning = true;
        // A refresh the user asks for while it runs shows what it read.
        if (!wasRunning && !FReading) ClearRegisterValues();
    }
    if (FDisassembler) FDisassembler->UpdateDisplay(false);
}
