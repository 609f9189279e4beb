/*
 * Shows one memory space of a device as an editable hex grid, with a bar for offset, width and
 * program file and a popup menu for patterns, files, traces and breakpoints. The memory space
 * comes from the options; a data set built on it reads and writes the device, and the grid
 * displays that data set. Without a memory space there is no data set, so the handlers test for it
 * first. Changes of width or configuration take the grid off the data set, reopen or rebuild it
 * and put the grid back. FTopLeftAddress follows the grid's top row and feeds the offset box.
 */
#include "benchware/MemoryInstrument/Frame_MemorySpaceEditor.h"

#include <array>
#include <cstdlib>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include "benchware/Disassemblers/RT_OneLineDisassembler.h"
#include "benchware/MemoryInstrument/Form_AddressRange.h"
#include "benchware/MemoryInstrument/Form_ChooseMemoryArea.h"
#include "benchware/MemoryInstrument/MemoryFileTransfer.h"
#include "benchware/MemoryInstrument/XPDataSetHexEditor.h"
#include "benchware/ProcessorForms/PlantedBreakpoints.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/deviceforms/Options_MemorySpace.h"
#include "rtl/deviceforms/RT_KorvoMemDataSet.h"
#include "rtl/idl/PluginUnitInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/idl/WorkspaceToolInterfaces.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/workspace/RT_Workspace.h"

namespace benchware {

namespace {

// One way to group memory units into cells. DataWidth divided by WordBits gives the units in a
// cell: 32 / 8 = 4, but 12 / 12 = 1. The zeros of "Auto" are never applied.
struct TWidthClass {
    const char* Text;
    uint32_t DataWidth;
    THexEndian Endian;
    uint32_t WordBits;
};

// The row number is the width class that the width box stores with its items and that
// FAutoWidthClass holds, so moving a row means changing the numbers in FillWidthBox too.
constexpr TWidthClass cWidthClasses[7] = {
    {"Auto", 0, heBigEndian, 0},
    {"8-bit", 8, heBigEndian, 8},
    {"12-bit", 12, heBigEndian, 12},
    {"16-bit Big Endian", 16, heBigEndian, 8},
    {"16-bit Little Endian", 16, heLittleEndian, 8},
    {"32-bit Big Endian", 32, heBigEndian, 8},
    {"32-bit Little Endian", 32, heLittleEndian, 8},
};

// The element that holds a cell of the data set.
int64_t ElementOfCell(const THexEditorDataSet& Data, uint32_t Cell) {
    // A block size of 0 counts as 1, which avoids a division by zero. With 4 elements... cells per
    // element, cell 10 lies in element 2.
    return int64_t(Cell / std::max<uint32_t>(Data.BlockSize(), 1));
}

} // namespace

QString WidthClassText(int32_t Class) {
    return Class >= 0 && Class < 7 ? QString::fromLatin1(cWidthClasses[Class].Text) : QString();
}

TMemorySpaceEditor::TMemorySpaceEditor(QWidget* Owner, bool ABreakpointsAllowed, const QString& AProjectPath,
                                       TAbstractMemorySpaceOptions* AOptions,
                                       const InterfacePtr<IKorvoDevice>& ADevice)
    : QWidget(Owner)
    , FDevice(ADevice)
    , FMemorySpace(AOptions ? AOptions->GetMemorySpace() : nullptr)
    , FOptions(AOptions)
    , FProjectPath(AProjectPath)
    , FBreakpointsAllowed(ABreakpointsAllowed) {
    // Several frames live side by side: each has a name of its own.
    setObjectName(QStringLiteral("TMemorySpaceEditor%1").arg(quintptr(this)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 0);
    layout->addLayout(bar);

    Edit_Offset = new TXPHistoryEdit(this);
    Edit_Offset->setObjectName(QStringLiteral("Edit_Offset"));
    Edit_Offset->setToolTip(QStringLiteral("Memory Address of Top Left Cell"));
    Edit_Offset->setMinimumWidth(110);
    Edit_Offset->OnEnterHit = [this] { Edit_OffsetSelect(); };
    connect(Edit_Offset, &QComboBox::activated, this, [this] { Edit_OffsetSelect(); });
    bar->addWidget(Edit_Offset);

    Edit_Width = new QComboBox(this);
    Edit_Width->setObjectName(QStringLiteral("Edit_Width"));
    connect(Edit_Width, &QComboBox::activated, this, [this] { ApplyWidthChoice(); });
    bar->addWidget(Edit_Width);

    Button_Refresh = new QPushButton(QStringLiteral("Refresh"), this);
    Button_Refresh->setObjectName(QStringLiteral("Button_Refresh"));
    connect(Button_Refresh, &QPushButton::clicked, this, [this] { RefreshView(true, true); });
    bar->addWidget(Button_Refresh);

    Edit_ObjectCodeFilename = new TXPHistoryEdit(this);
    Edit_ObjectCodeFilename->setObjectName(QStringLiteral("Edit_ObjectCodeFilename"));
    Edit_ObjectCodeFilename->setToolTip(QStringLiteral("File to Download"));
    Edit_ObjectCodeFilename->RegKey = QStringLiteral("TFilenameAndAddressForm\\Edit_FileName");
    Edit_ObjectCodeFilename->LoadHistory();
    // Set after the history is loaded, so that the project's own file is what the box shows at
    // first.
    if (const QString name = DefaultFileName(); !name.isEmpty()) Edit_ObjectCodeFilename->setEditText(name);
    bar->addWidget(Edit_ObjectCodeFilename, 1);
    Button_LoadFile = new QToolButton(this);
    Button_LoadFile->setObjectName(QStringLiteral("Button_LoadFile"));
    Button_LoadFile->setText(QStringLiteral("Load"));
    Button_LoadFile->setToolTip(QStringLiteral("Load File and Save To Memory..."));
    connect(Button_LoadFile, &QToolButton::clicked, this, [this] { LoadFileClick(true); });
    bar->addWidget(Button_LoadFile);

    FGrid = new TXPDataSetHexEditor(this);
    layout->addWidget(FGrid, 1);
    // Scrolling by any means passes through here, which keeps the offset box on the address of the
    // top row.
    connect(FGrid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        TakeTopLeftAddress();
        WriteOffset();
    });

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    const auto item = [this](const char* Name, const QString& Caption, auto Handler) {
        QAction* action = PopupMenu->addAction(Caption);
        action->setObjectName(QString::fromLatin1(Name));
        connect(action, &QAction::triggered, this, Handler);
        return action;
    };
    item("MenuItem_IncrementingPattern", QStringLiteral("Create Incrementing Test Pattern"),
         [this] { CreateIncrementingTestPatternClick(); });
    item("MenuItem_DecrementingPattern", QStringLiteral("Create Decrementing Test Pattern"),
         [this] { CreateDecrementingTestPatternClick(); });
    item("MenuItem_FillZeroes", QStringLiteral("Fill with Zeroes"), [this] { FillWithZeroesClick(); });
    item("MenuItem_FillOnes", QStringLiteral("Fill with Ones"), [this] { FillWithOnesClick(); });
    item("MenuItem_FillFF", QStringLiteral("Fill with 0xFF"), [this] { FillWithFFClick(); });
    PopupMenu->addSeparator();
    item("MenuItem_LoadFile", QStringLiteral("Load File and Save To Memory..."),
         [this] { LoadFileClick(true); });
    item("MenuItem_ReloadFile", QStringLiteral("Reload Last File..."), [this] { LoadFileClick(false); });
    item("MenuItem_SaveMemory", QStringLiteral("Save Memory Contents To File..."),
         [this] { SaveMemoryContentsClick(); });
    PopupMenu->addSeparator();
    // The 32-bit soft core keeps a trace buffer in its memory; other devices have none.
    const bool traces = FDevice && FDevice->GetDeviceName().contains(QLatin1String("MRW3000"));
    QAction* trace =
        item("MenuItem_ConvertTrace", QStringLiteral("Convert Trace..."), [this] { ConvertTraceClick(); });
    trace->setVisible(traces);
    // Its board's parallel flash is the core's memory space 1: a write there opens the flash's
    // own dialog, at the window of the page's offset.
    QAction* flash = item("MenuItem_FlashMemoryController", QStringLiteral("Flash Memory Controller..."),
                          [this] { FlashMemoryControllerClick(); });
    flash->setVisible(traces);
    MenuItem_BreakpointSeparator = PopupMenu->addSeparator();
    MenuItem_AddBreakpoint =
        item("MenuItem_AddBreakpoint", QStringLiteral("Add Breakpoint..."), [this] { AddBreakpointClick(); });
    MenuItem_ClearBreakpoint = item("MenuItem_ClearBreakpoint", QStringLiteral("Clear Breakpoint..."),
                                    [this] { ClearBreakpointClick(); });
    MenuItem_ClearAllBreakpoints =
        item("MenuItem_ClearAllBreakpoints", QStringLiteral("Clear All Breakpoints"),
             [this] { ClearAllBreakpointsClick(); });
    PopupMenu->addSeparator();
    item("MenuItem_ConfigureView", QStringLiteral("Configure Memory View..."), [this] { ConfigureView(); });
    FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in its viewport's coordinates, so the viewport does the
    // mapping.
    connect(FGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { PopupMenu->popup(FGrid->viewport()->mapToGlobal(At)); });

    // The order matters: the width box is filled from the memory space, and ApplyWidthChoice at
    // the end needs both the data set and the class found for "Auto".
    CreateDataSet();
    FillWidthBox();
    UpdateBreakpointItems();
    WriteOffset();
    FAttached = false;
    if (FDataSet) FDataSet->ClearAll();
    if (FMemorySpace) Attach();
    ApplyWidthChoice();
}

TMemorySpaceEditor::~TMemorySpaceEditor() {
    // The grid goes with the frame's widgets; it must not keep the data set meanwhile.
    FGrid->SetDataSet(nullptr);
}

void TMemorySpaceEditor::CreateDataSet() {
    if (!FMemorySpace) return;
    FDataSet = std::make_unique<TKorvoMemDataSet>(nullptr, FMemorySpace, FDevice);
    // The program's own instructions where the debugger has planted breakpoints.
    if (FDevice) {
        // The callbacks hold pointers of their own instead of this frame, since ConfigureView may
        // put another space into FMemorySpace.
        const InterfacePtr<IKorvoDevice> device = FDevice;
        const InterfacePtr<IMemorySpace> space = FMemorySpace;
        FDataSet->AfterRead = [device, space](uint32_t* Values, int64_t First, uint32_t Count) {
            PutBackReplacedUnits(*device, *space, Values, uint64_t(First), Count);
        };
        // The counterpart for writing: it sees the values before they go out, so that editing near
        // a breakpoint does not wipe it from memory.
        FDataSet->BeforeWrite = [device, space](uint32_t* Values, int64_t First, uint32_t Count) {
            KeepBreakpointsPlanted(*device, *space, Values, uint64_t(First), Count);
        };
    }
    if (FOptions) FOptions->ApplyToDataSet(*FDataSet);
    FDataSet->RecordBufferCount = 32;
    // A failed read or write is told once, after the paint that met it.
    auto shown = std::make_shared<QSet<QString>>();
    // Both lambdas share the set of messages already shown, and it lives as long as either
    // connection. The queued connection puts the message box outside the paint event in which the
    // error arose.
    connect(
        FDataSet.get(), &TGXBaseDataset::DataError, this,
        [shown](const QString& Message) {
            if (shown->contains(Message)) return;
            shown->insert(Message);
            ShowError(Message);
        },
        Qt::QueuedConnection);
    // After a reset of the model the same failure may be reported once more.
    connect(FDataSet.get(), &QAbstractItemModel::modelReset, this, [shown] { shown->clear(); });
    FDataSet->Open();
    FGrid->SetDataSet(FDataSet.get());
}

void TMemorySpaceEditor::Attach() {
    // Until this is set, Edit_OffsetSelect ignores what is entered in the offset box.
    FAttached = true;
    WriteOffset();
}

// ---- Width ----

void TMemorySpaceEditor::FillWidthBox() {
    Edit_Width->clear();
    // Class 0 means that no fixed class fits; "Auto" then uses the layout from the options.
    FAutoWidthClass = 0;
    if (FMemorySpace) {
        const int32_t width = FMemorySpace->GetWidth();
        const InterfacePtr<IKorvoDevice> device = FMemorySpace->GetKorvoDevice();
        const bool little = device && device->LittleEndian();
        // Byte order matters only for 16 and 32 bits: a 32-bit space on a little-endian device
        // gets class 6. Another width, such as 24, keeps class 0 and leaves "Auto" as the only
        // entry.
        switch (width) {
        case 8:
            FAutoWidthClass = 1;
            break;
        case 12:
            FAutoWidthClass = 2;
            break;
        case 16:
            FAutoWidthClass = little ? 4 : 3;
            break;
        case 32:
            FAutoWidthClass = little ? 6 : 5;
            break;
        default:
            break;
        }
    }
    Edit_Width->addItem(WidthClassText(0), 0);
    std::vector<int32_t> classes;
    // A 12-bit space offers just its own width, and spaces of 16 or 32 bits offer everything
    // except 12-bit.
    if (FAutoWidthClass == 1) classes = {1, 2, 3, 4, 5, 6};
    if (FAutoWidthClass == 2) classes = {2};
    if (FAutoWidthClass >= 3) classes = {1, 3, 4, 5, 6};
    // The class travels as item data because rows and classes differ: on a 32-bit space the third
    // row is class 3.
    for (int32_t c : classes)
        Edit_Width->addItem(WidthClassText(c), c);
    Edit_Width->setCurrentIndex(0);
}

void TMemorySpaceEditor::ApplyWidthChoice() {
    if (!FDataSet) return;
    if (Edit_Width->currentIndex() < 0) Edit_Width->setCurrentIndex(0);
    const int32_t chosen = Edit_Width->currentData().toInt();
    const int32_t effective = chosen == 0 ? FAutoWidthClass : chosen;
    // Single elements only when bytes were asked for explicitly.
    FDataSet->SetTransferBlockSize(chosen == 1 ? 1 : 0);
    if (effective >= 1 && effective <= 6) {
        const TWidthClass& c = cWidthClasses[effective];
        FDataSet->UseConfiguredLayout = false;
        FDataSet->SetDataWidth(c.DataWidth);
        FDataSet->SetEndian(c.Endian);
        FDataSet->SetWordBits(c.WordBits);
    } else {
        // Reached only for "Auto" on a width without a class of its own; the data set then goes by
        // its configured layout.
        FDataSet->UseConfiguredLayout = true;
    }
    // The cells' digits may have changed: the fields are made again.
    FGrid->SetDataSet(nullptr);
    FDataSet->Close();
    FDataSet->Open();
    FGrid->SetDataSet(FDataSet.get());
    // The top row may start at another address under the new width, so the address is taken from
    // the grid again.
    TakeTopLeftAddress();
    WriteOffset();
}

// ---- Offset ----

void TMemorySpaceEditor::WriteOffset() {
    // Six digits are the minimum, not a limit: 0x20 is written as 0x000020, while 0x80001000 keeps
    // all eight.
    Edit_Offset->setEditText(QStringLiteral("0x%1").arg(FTopLeftAddress, 6, 16, QLatin1Char('0')));
}

void TMemorySpaceEditor::TakeTopLeftAddress() {
    if (!FDataSet) return;
    const int row = FGrid->rowAt(0);
    // An empty grid has no row at its top edge; the last known address is kept then.
    if (row < 0) return;
    FTopLeftAddress = FGrid->GetRowAddress(row) + FDataSet->VisualTopAddress;
}

void TMemorySpaceEditor::Edit_OffsetSelect() {
    // One entry can arrive both as Enter and as an activation, and an error message can let
    // further events in; the flag drops whatever comes before the first call has ended.
    if (!FAttached || FInOffsetSelect || !FDataSet) return;
    FInOffsetSelect = true;
    uint32_t value = 0;
    if (Str2Cardinal(Edit_Offset->currentText().trimmed(), value)) {
        const uint32_t cells = FDataSet->GetCellsPerRow();
        // Rounds down to the start of a row: with 16 cells in a row, 0x1237 becomes 0x1230.
        FTopLeftAddress = value / cells * cells;
        FGrid->GoToAddress(FTopLeftAddress);
    } else {
        ShowError(QStringLiteral("Please enter an integer"));
    }
    // Also runs after an error, so text that is no number gives way to the current address.
    WriteOffset();
    if (QLineEdit* edit = Edit_Offset->lineEdit()) edit->selectAll();
    FInOffsetSelect = false;
}

// ---- Trace buffer ----

namespace {

QString Hex8(uint32_t Value) {
    return QString::number(Value, 16).toUpper().rightJustified(8, u'0');
}
QString Hex2(uint32_t Value) {
    return QString::number(Value, 16).toUpper().rightJustified(2, u'0');
}

uint32_t WordAt(const std::vector<uint32_t>& Bytes, size_t Offset) {
    // Each element carries one byte, the first being the most significant: 12 34 56 78 gives
    // 0x12345678. Bits above the low eight are dropped. Offset + 3 must lie inside the vector.
    return (Bytes[Offset] & 0xFF) << 24 | (Bytes[Offset + 1] & 0xFF) << 16 | (Bytes[Offset + 2] & 0xFF) << 8 |
           (Bytes[Offset + 3] & 0xFF);
}

uint32_t ReadWord(IMemorySpace& Space, uint32_t Address) {
    std::vector<uint32_t> bytes(4, 0);
    Space.ReadMemory(bytes.data(), Address, 4);
    return WordAt(bytes, 0);
}

} // namespace

// Turns the trace buffer at Address into an assembler-like listing, followed by a dump of the
// stack. The buffer takes 16384 bytes: word 0 holds the write index, words 1 to 2047 hold program
// counters, and the stack pointer of an entry lies 8192 bytes above its program counter. Reading
// uses the buffer up, since the first half is overwritten at the end. An empty Disassemble leaves
// the instruction column blank.
QStringList ConvertTraceBuffer(IMemorySpace& Space, uint32_t Address, const TTraceDisassembler& Disassemble) {
    constexpr int32_t cEntries = 2048;
    std::vector<uint32_t> buffer(16384, 0);
    Space.ReadMemory(buffer.data(), Address, int32_t(buffer.size()));
    // The top four bits are masked off and the rest is limited to 2047, so that no index read from
    // the device leads outside the buffer.
    const uint32_t write = std::min<uint32_t>(WordAt(buffer, 0) & 0x0FFFFFFFu, cEntries - 1);
    struct TRecord {
        uint32_t Pc, Sp, Count;
    };
    std::vector<TRecord> records;
    // No fetch address is expected to be 1, so the first used entry always opens a record.
    uint32_t counter = 0, previous = 1;
    // Walks once round the ring from the write index, leaving out word 0: from 5 it goes 6, 7 up
    // to 2047, then 1 to 4.
    for (int32_t n = 0, entry = int32_t(write); n < cEntries - 1; ++n, entry = entry % (cEntries - 1) + 1) {
        if (entry == 0) continue;
        const uint32_t pc = WordAt(buffer, 4 * size_t(entry));
        // All ones marks an entry that has not been written since the buffer was last cleared.
        if (pc == 0xFFFFFFFFu) continue;
        ++counter;
        // Repeats of an address are folded into one record. Count covers the entries since the
        // previous record, this one included: for A A A B, A is stored with 1 and B with 3.
        if (pc != previous) {
            records.push_back({pc, WordAt(buffer, 4 * size_t(entry) + 8192), counter});
            counter = 0;
        }
        previous = pc;
    }
    QStringList lines;
    uint32_t lastPc = 1, lastSp = 1;
    for (const TRecord& record : records) {
        // Bit 31 of the stored word is a flag and not part of the address: 0x80000120 means
        // address 0x120 with the interrupt note.
        const bool interrupt = (record.Pc & 0x80000000u) != 0;
        const uint32_t pc = record.Pc & 0x7FFFFFFFu;
        // The trace has addresses only, so the instruction comes from memory as it is now.
        const uint32_t code = ReadWord(Space, pc);
        QString info = QStringLiteral("PC:0x") + Hex8(pc) + QStringLiteral("  Code:0x") + Hex8(code) +
                       QStringLiteral("  Cycle: ") + QString::number(record.Count) +
                       QStringLiteral("  SP:0x") + Hex8(record.Sp) + QStringLiteral("  ");
        // The change is shown as a sign and a magnitude: from 0x1000 to 0x0FE8 gives "Delta:
        // -0x18".
        if (record.Sp != lastSp)
            info += QStringLiteral("Delta: ") +
                    (lastSp > record.Sp ? QStringLiteral("-0x") + Hex2(lastSp - record.Sp)
                                        : QStringLiteral("+0x") + Hex2(record.Sp - lastSp)) +
                    QStringLiteral("  ");
        if (interrupt) info += QStringLiteral("Interrupt High  ");
        QString text = Disassemble ? Disassemble(pc, code) : QString();
        text.replace(QStringLiteral("$31"), QStringLiteral("$ra"))
            .replace(QStringLiteral("$29"), QStringLiteral("$sp"));
        // A blank line and a label open each run that does not follow on: after 0x104, 0x108
        // simply continues, while 0x200 gets "_0x00000200:".
        if (lastPc != pc - 4) lines << QString() << QStringLiteral("_0x") + Hex8(pc) + u':';
        lines << QStringLiteral("    ") + text.leftJustified(30) + QStringLiteral("  ;") + info;
        lastPc = pc;
        lastSp = record.Sp;
    }
    // Fills the write index and all program counters with ones, the mark for unused that the loop
    // above skips. It has to come after the buffer was read, as the trace is gone from the device
    // afterwards.
    std::vector<uint32_t> cleared(8192, 0xFF);
    Space.WriteMemory(cleared.data(), Address, int32_t(cleared.size()));
    const QString separator = QStringLiteral(";------------------------------------------------");
    lines << QString() << separator << QStringLiteral(";--                 Stack Dump                 --")
          << separator;
    // Covers 33 words, from 0x40 below the last stack pointer to 0x40 above it. The sum is made in
    // 64 bits and cut to 32, so it wraps at the ends.
    for (int32_t k = -16; k <= 16; ++k) {
        const uint32_t at = uint32_t(int64_t(lastSp) + 4 * k);
        // A stack pointer near either end of the address space has neighbours no memory holds.
        QString value;
        // Caught for each word, so one unreadable address costs a single line and not the whole
        // listing.
        try {
            value = QStringLiteral("0x") + Hex8(ReadWord(Space, at));
        } catch (const Exception&) {
            value = QStringLiteral("(unreadable)");
        }
        QString line =
            QStringLiteral(";Addr-0x") + Hex8(at) + QStringLiteral("  Value-") + value + QStringLiteral("  ");
        if (k == 0)
            line += QStringLiteral("<== Current Stack Pointer;");
        else
            line += (k > 0 ? QStringLiteral("    SP + 0x") : QStringLiteral("    SP - 0x")) +
                    Hex2(uint32_t(4 * std::abs(k)));
        lines << line;
    }
    lines << separator;
    return lines;
}

void TMemorySpaceEditor::FlashMemoryControllerClick() {
    const InterfacePtr<IKorvoDriver> driver = FDevice ? FDevice->KorvoDriver() : InterfacePtr<IKorvoDriver>();
    if (!driver) return;
    uint32_t address = 0;
    // Text that is no number opens the controller at offset 0 instead of being refused.
    if (!Str2Cardinal(Edit_Offset->currentText().trimmed(), address)) address = 0;
    // Passes a null buffer and a zero count, so no data goes with the call.
    driver->WriteMemory(1, nullptr, address, 0);
}

void TMemorySpaceEditor::ConvertTraceClick() {
    uint32_t address = 0;
    if (!FDevice || !FMemorySpace || !FDevice->GetDeviceName().contains(QLatin1String("MRW3000")) ||
        !Str2Cardinal(Edit_Offset->currentText().trimmed(), address))
        return;
    const THourGlass wait;
    const bool little = FDevice->LittleEndian() != 0;
    const QStringList lines =
        ConvertTraceBuffer(*FMemorySpace, address, [little](uint32_t Pc, uint32_t Code) {
            // WordAt built the code with the first byte on top, and the disassembler takes
            // separate bytes. For 0x12345678 a big-endian device gets 12 34 56 78, a little-endian
            // one 78 56 34 12.
            const std::array<uint32_t, 4> units =
                little
                    ? std::array<uint32_t, 4>{Code & 0xFF, Code >> 8 & 0xFF, Code >> 16 & 0xFF, Code >> 24}
                    : std::array<uint32_t, 4>{Code >> 24, Code >> 16 & 0xFF, Code >> 8 & 0xFF, Code & 0xFF};
            QString text;
            TOneLineDisassembler::DisassembleOneInstruction(QStringLiteral("MRW3000"), units, text, little,
                                                            false, Pc);
            return text;
        });
    if (const InterfacePtr<IWorkspace> workspace = GetWorkspace())
        for (const QString& line : lines) {
            // A named array keeps the characters alive, and writable, during the call.
            QByteArray text = line.toUtf8();
            workspace->DM_AddOutputLine(text.data(), false);
        }
    SendProcessMessageToCurrentView(QStringLiteral("Client:CustomizeResources"),
                                    QStringLiteral("ObjectKind=Panel|Action=Show|Id=Output"));
    // The conversion has overwritten part of the memory, which the grid may be showing.
    RefreshView(false, false);
}

// ---- Refresh ----

void TMemorySpaceEditor::RefreshView(bool WithHourglass, bool UpdateOffset) {
    // Held by a pointer so that the wait cursor, once wanted, lasts to the end of the method.
    std::unique_ptr<THourGlass> wait;
    if (WithHourglass) wait = std::make_unique<THourGlass>();
    FGrid->RefreshCells(true);
    // Without UpdateOffset the offset box is left alone, along with anything half typed in it.
    if (UpdateOffset) {
        TakeTopLeftAddress();
        WriteOffset();
    }
}

// ---- Test patterns ----

void TMemorySpaceEditor::FillPattern(uint32_t Start, uint8_t Mode) {
    if (!FDataSet) return;
    // One generator serves the whole selection, so a pattern runs on from one range into the next.
    TNumGenerator generator(Start, Mode);
    const std::unique_ptr<TSelectionIterator> ranges = FGrid->CreateSelectionIterator();
    // In batch mode the cells of a range are set first and WriteRange then sends them together.
    // The mode must be left again on every way out, which is why the handler below repeats the
    // closing steps before it rethrows.
    FDataSet->BatchMode = true;
    try {
        uint32_t first = 0, last = 0;
        while (ranges->HasNext()) {
            ranges->Next(first, last);
            // The counter has 64 bits because last may be 0xFFFFFFFF; a 32-bit one would wrap to 0
            // and never pass it.
            for (uint64_t cell = first; cell <= last; ++cell)
                FDataSet->SetCellValue(uint32_t(cell), int64_t(generator.Next()));
            FDataSet->WriteRange(first, last);
        }
    } catch (...) {
        FDataSet->BatchMode = false;
        FDataSet->Resync();
        throw;
    }
    FDataSet->BatchMode = false;
    FDataSet->Resync();
}

// ---- Files ----

// The output folder of the frame's project; empty when the workspace does not know it.
QString TMemorySpaceEditor::ProjectOutputFolder() const {
    if (FProjectPath.isEmpty()) return QString();
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IProject> project =
        workspace ? workspace->DM_GetProjectFromPath(FProjectPath) : nullptr;
    return project ? project->DM_InitializeOutputPath(QString()) : QString();
}

// A relative name is the project's file beside it, else one the project's builds wrote;
// a name neither holds is kept as typed.
QString TMemorySpaceEditor::ResolveFileName(const QString& Name) const {
    if (Name.isEmpty() || QFileInfo(Name).isAbsolute() || FProjectPath.isEmpty()) return Name;
    const QString besideProject = QFileInfo(FProjectPath).dir().filePath(Name);
    if (QFileInfo::exists(besideProject)) return besideProject;
    const QString output = ProjectOutputFolder();
    if (output.isEmpty()) return Name;
    const QString inOutput = QDir(output).filePath(Name);
    return QFileInfo::exists(inOutput) ? inOutput : Name;
}

// The Intel HEX file the workspace's build writes for the project's non-volatile memory;
// empty without workspace, project or such a memory.
QString TMemorySpaceEditor::WorkspaceProgramFile() const {
    InterfacePtr<IWorkspaceEmbeddedTools> tools;
    if (FProjectPath.isEmpty() || !GetWorkspaceMemoryService(tools)) return QString();
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IProject> project = workspace ? workspace->DM_GetProjectFromPath(FProjectPath) : nullptr;
    if (!project) return QString();
    try {
        const InterfacePtr<IEmbeddedMemories> memories = tools->CreateEmbeddedMemories(3);
        if (!memories) return QString();
        memories->LoadFromProject(project, true);
        const InterfacePtr<IEmbeddedMemory> nvram = memories->GetNonVolatileMemory();
        return nvram ? nvram->GetHexFileName(project) : QString();
    } catch (const Exception&) {
        // No memory configuration is known for the project: the build's own file names it.
        return QString();
    }
}

// The program file the project's build writes for the device: the workspace's file of its
// non-volatile memory when the build wrote it; else the 32-bit cores load an ELF image, the
// others an Intel HEX file; empty without project or device.
QString TMemorySpaceEditor::DefaultFileName() const {
    if (!FDevice) return QString();
    // The workspace's name counts only if that file exists; the name put together below is
    // returned without such a test.
    if (const QString file = WorkspaceProgramFile(); !file.isEmpty() && QFileInfo::exists(file)) return file;
    const QString output = ProjectOutputFolder();
    if (output.isEmpty()) return QString();
    // The unique id's own extension, if any, gives way to the file's.
    const QString id = FDevice->GetUniqueId();
    // A dot in first place does not count as an extension. With the id "U1.x" an MRW3000 gets
    // "U1.abs" and a device outside the list "U1_xrom.hex".
    const qsizetype dot = id.lastIndexOf(u'.');
    const QString stem = QDir(output).filePath(dot > 0 ? id.left(dot) : id);
    const QString device = FDevice->GetDeviceName().toUpper();
    const bool elf = device.contains(QLatin1String("KVO32")) || device.contains(QLatin1String("PPC405")) ||
                     device.contains(QLatin1String("MRW3000"));
    return stem + (elf ? QStringLiteral(".abs") : QStringLiteral("_xrom.hex"));
}

// Ask opens the dialog in any case; without it the last file is loaded again, and the dialog
// appears only if the name does not lead to an existing file.
void TMemorySpaceEditor::LoadFileClick(bool Ask) {
    if (!FDataSet || !FMemorySpace) return;
    const auto resolve = [this](const QString& Name) { return ResolveFileName(Name); };
    QString name = resolve(Edit_ObjectCodeFilename->currentText().trimmed());
    // The dialog proposes the element under the cursor as the load address.
    int64_t address = ElementOfCell(*FDataSet, FGrid->GetCurrentCell());
    const bool usable = QFileInfo(name).isAbsolute() && QFileInfo::exists(name);
    if (Ask || !usable) {
        // The history is stored before the dialog and read again after it, so names saved under
        // the same key in between show up in this box.
        Edit_ObjectCodeFilename->SaveHistory();
        // The last argument is the highest address: a size of 0x1000 gives 0xFFF.
        if (!ChooseFileAndAddress(name, address, FMemorySpace->GetSize() - 1)) return;
        Edit_ObjectCodeFilename->LoadHistory();
        Edit_ObjectCodeFilename->setEditText(name);
        name = resolve(name);
    } else {
        // A reload goes to the address of the last successful load, wherever the cursor is now.
        address = FLoadOffset;
    }
    if (!QFileInfo::exists(name)) {
        ShowError(QStringLiteral("The file \"%1\" does not exist.").arg(name));
        return;
    }
    THourGlass wait;
    if (!LoadFileToMemory(FMemorySpace.Get(), name, address)) return;
    // Kept only once the load has succeeded, so a failed or cancelled one does not move the target
    // of a reload.
    FLoadOffset = address;
    RefreshView(false, true);
}

void TMemorySpaceEditor::SaveMemoryContentsClick() {
    if (!FDataSet || !FMemorySpace) return;
    uint32_t firstCell = FGrid->GetCurrentCell(), lastCell = firstCell;
    if (FGrid->Selecting) {
        // A selection can be drawn backwards, so its ends are put in order first.
        firstCell = std::min(FGrid->GetSelectionStart(), FGrid->GetSelectionEnd());
        lastCell = std::max(FGrid->GetSelectionStart(), FGrid->GetSelectionEnd());
    }
    int64_t start = ElementOfCell(*FDataSet, firstCell);
    // Both ends count: with 2 cells per element, cells 3 to 8 lie in elements 1 to 4, which makes
    // 4 elements.
    int64_t count = ElementOfCell(*FDataSet, lastCell) - start + 1;
    int64_t hexStart = 0;
    if (!ChooseMemoryArea(start, count, hexStart, FMemorySpace->GetSize() - 1)) return;
    const QString name =
        RunSaveFileDialog(QStringLiteral("Save Memory Contents To File"),
                          QStringLiteral("Intel Hex Files (*.hex)|*.HEX|All Files (*.*)|*.*"),
                          QStringLiteral("hex"), QStringLiteral("Memory"));
    if (name.isEmpty()) return;
    THourGlass wait;
    SaveMemoryToFile(FMemorySpace.Get(), name, hexStart, count, start);
}

// ---- Breakpoints ----

void TMemorySpaceEditor::UpdateBreakpointItems() {
    // The separator is switched with its items, so no empty section is left in the menu.
    for (QAction* action : {MenuItem_BreakpointSeparator, MenuItem_AddBreakpoint, MenuItem_ClearBreakpoint,
                            MenuItem_ClearAllBreakpoints}) {
        action->setVisible(FBreakpointsAllowed);
        action->setEnabled(FBreakpointsAllowed);
    }
}

void TMemorySpaceEditor::AddBreakpointClick() {
    if (!FDevice || !FMemorySpace) return;
    const uint32_t cell = FGrid->GetCurrentCell();
    // The mark in the grid and the device's breakpoint are set for the same cell;
    // ClearBreakpointClick takes both away in the same manner.
    FGrid->MarkCell(cell);
    FDevice->AddSoftBreakpoint(FMemorySpace->GetIndex(), cell);
}

void TMemorySpaceEditor::ClearBreakpointClick() {
    if (!FDevice || !FMemorySpace) return;
    const uint32_t cell = FGrid->GetCurrentCell();
    FGrid->UnmarkCell(cell);
    FDevice->RemoveSoftBreakpoint(FMemorySpace->GetIndex(), cell);
}

void TMemorySpaceEditor::ClearAllBreakpointsClick() {
    if (!FDevice) return;
    // The call names no memory space, unlike the two above, and so is not limited to this page.
    FDevice->ClearAllSoftBreakpoints();
    FGrid->ClearMarks();
}

// ---- The view's properties ----

bool TMemorySpaceEditor::ConfigureView() {
    if (!FOptions || !FDataSet) return false;
    const bool remembered = FDataSet->UseConfiguredLayout;
    // Switched on before saving, so that the options receive the configured layout and not the
    // width picked in the box. Cancel puts the former state back.
    FDataSet->UseConfiguredLayout = true;
    FOptions->SaveDataSetSettings(*FDataSet);
    if (!FOptions->Edit(this, false)) {
        FDataSet->UseConfiguredLayout = remembered;
        return false;
    }
    // The grid lets go first, as the next line destroys the data set it points to.
    FGrid->SetDataSet(nullptr);
    FDataSet.reset();
    // The dialog may have chosen another space, so everything derived from it is built again in
    // the constructor's order. Filling the width box also sets it back to "Auto".
    FMemorySpace = FOptions->GetMemorySpace();
    CreateDataSet();
    FillWidthBox();
    UpdateBreakpointItems();
    ApplyWidthChoice();
    // Told last, when the frame already works with the new space and data set.
    if (OnConfigurationChanged) OnConfigurationChanged(*this, *FOptions);
    return true;
}

} // namespace benchware
