// The memory instruments and the bus probe end to end on the simulated board of
// TessaplexSim.so (RACKMERE_SIM_SOFT_DEVICES adds them to its soft chain), reached through
// Chainwarden.so's channel: memory read, edited, filled and saved through the hex data set
// over the device's memory space, across 64 KiB boundaries, on a ROM and through the byte
// lanes of a narrow word.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "benchware/MemoryInstrument/Form_MemoryEditor.h"
#include "benchware/MemoryInstrument/Form_MemoryInstrument.h"
#include "benchware/MemoryInstrument/Form_WishboneProbeInstrument.h"
#include "benchware/MemoryInstrument/Frame_MemorySpaceEditor.h"
#include "benchware/MemoryInstrument/Frame_MultiMemorySpaceEditors.h"
#include "benchware/MemoryInstrument/Korvo_MemoryInstrument_Object.h"
#include "benchware/MemoryInstrument/MemoryFileTransfer.h"
#include "benchware/MemoryInstrument/MemorySpaceHexDataSet.h"
#include "benchware/MemoryInstrument/tests/MemoryTestSupport.h"
#include "benchware/MemoryInstrument/XPDataSetHexEditor.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/deviceforms/RT_KorvoMemDataSet.h"
#include "sim/SimMemoryInstrument.h"

using namespace benchware;
using namespace instrument_test;
using memory_test::TProbeDriver;

namespace {

class MemoryBoard : public SimBoard {
protected:
    void SetUp() override {
        // 256 KiB of RAM, 4 KiB of ROM, 256 words of 12 bits, and the probe.
        qputenv(sim::SimSoftDevicesVariable, "RAM_16x32,ROM_10x32,RAM_8x12,WB_PROBE");
        SimBoard::SetUp();
        if (testing_support::RunsInChildProcess() || HasFatalFailure()) return;
        for (int32_t i = 0; i < Channel->GetDeviceCount(); ++i)
            if (Channel->GetDevice(i)->GetIdCodeFromDevice() ==
                (sim::TSimMemoryInstrument::Idcode & 0x0FFFFFFF))
                Memories.push_back(i);
        ASSERT_EQ(Memories.size(), 3u);
    }

    std::unique_ptr<TAttached<TKorvo_MemoryInstrument>> AttachMemory(int Which) {
        return std::make_unique<TAttached<TKorvo_MemoryInstrument>>(Channel, Memories[size_t(Which)]);
    }
    static std::vector<uint32_t> Read(TKorvo_MemoryInstrument& Driver, int64_t Address, int32_t Count) {
        std::vector<uint32_t> data(size_t(Count), 0xDEAD);
        EXPECT_TRUE(Driver.ReadMemory(0, data.data(), Address, Count));
        return data;
    }
    // Moves the data set's cursor to the row of Cell.
    static void GotoRowOf(THexEditorDataSet& Data, uint32_t Cell) {
        Data.SetRecNo(int32_t(Cell / Data.GetCellsPerRow()) + 1);
    }

    // The instrument's rack panel, its editor window shown, and the window's first page.
    struct TPanel {
        std::unique_ptr<TMemoryInstrumentForm> Form;
        TMemoryEditorForm* Window = nullptr;
        TMemorySpaceEditor* Editor = nullptr;
        TXPDataSetHexEditor* Grid = nullptr;
        TKorvoMemDataSet* Data = nullptr;
    };
    static TPanel OpenPanel(TAttached<TKorvo_MemoryInstrument>& Memory) {
        TPanel panel;
        panel.Form = Memory.Form<TMemoryInstrumentForm>();
        panel.Form->Button_ShowPanelClick();
        panel.Window = panel.Form->EditorView()->EditorForm();
        panel.Window->resize(760, 420);
        panel.Editor = panel.Window->Editors->GetCurrentEditor();
        panel.Grid = panel.Editor->Grid();
        panel.Data = panel.Editor->DataSet();
        return panel;
    }

    std::vector<int32_t> Memories; // RAM_16x32, ROM_10x32, RAM_8x12
};

} // namespace

TEST_F(MemoryBoard, DataSetReadsEditsAndFillsAcross64KiB) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto ram = AttachMemory(0);
    TKorvo_MemoryInstrument& driver = *ram->Driver;
    TMemorySpaceHexDataSet data(ram->Device->GetMemorySpace(0));
    EXPECT_EQ(data.GetDataLength(), 0x40000);
    EXPECT_EQ(data.MemorySpace()->GetName(),
              QStringLiteral("Memory Instrument ") + ram->Device->GetUniqueId());
    data.RecordBufferCount = 8;
    data.Open();

    // A fill longer than the transfer area, from below one 64 KiB boundary to past the next.
    const uint32_t first = 0xFFF0, count = 0x10020;
    data.BatchMode = true;
    for (uint32_t c = first; c < first + count; ++c)
        data.SetCellValue(c, (c * 7 + 1) & 0xFF);
    data.BatchMode = false;
    data.WriteRange(first, first + count - 1);
    EXPECT_EQ(data.WriteCount(), 2);
    for (uint32_t at : {first - 4, 0xFFFCu, 0x1FFFCu, first + count - 4}) {
        SCOPED_TRACE(at);
        const std::vector<uint32_t> got = Read(driver, at, 8);
        for (uint32_t i = 0; i < 8; ++i) {
            const uint32_t c = at + i;
            EXPECT_EQ(got[i], c >= first && c < first + count ? (c * 7 + 1) & 0xFF : 0u) << c;
        }
    }

    // Cells typed into the rows on both sides of 0x10000.
    for (uint32_t c = 0xFFFC; c < 0x10004; ++c) {
        GotoRowOf(data, c);
        data.SetFieldValue(QString::number(c % 16, 16).toUpper(), QString::number(0xF0 + c % 16, 16));
    }
    EXPECT_EQ(Read(driver, 0xFFFC, 8),
              (std::vector<uint32_t>{0xFC, 0xFD, 0xFE, 0xFF, 0xF0, 0xF1, 0xF2, 0xF3}));
    GotoRowOf(data, 0x10000);
    EXPECT_EQ(data.GetFieldValue(QStringLiteral("Address")), QStringLiteral("0001 0000"));
    EXPECT_EQ(data.GetFieldValue(QStringLiteral("3")), QStringLiteral("F3"));
    EXPECT_EQ(data.GetFieldValue(QStringLiteral("4")),
              QString::number((0x10004 * 7 + 1) & 0xFF, 16).toUpper().rightJustified(2, u'0'));

    // A change behind the data set's back shows after a refresh, marked changed.
    std::vector<uint32_t> poke{0x5A};
    driver.WriteMemory(0, poke.data(), 0x10001, 1);
    EXPECT_EQ(data.GetCellValue(0x10001), 0xF1);
    data.InvalidateCache();
    EXPECT_EQ(data.GetCellValue(0x10001), 0x5A);
    EXPECT_TRUE(data.IsCellChanged(0x10001));
    EXPECT_FALSE(data.IsCellChanged(0x10002));

    // Saved across the boundary and read by a reader apart from ours.
    const QString folder = testing_support::MakeTempDir();
    const QString file = folder + QStringLiteral("/ram.hex");
    ASSERT_TRUE(SaveMemoryToFile(data.MemorySpace().Get(), file, 0xFFF0, 0x40, 0xFFF0));
    const memory_test::THexReference reference = memory_test::ReadWithReference(file, folder);
    if (reference.Ran) {
        EXPECT_EQ(reference.Errors, QString());
        const std::vector<uint32_t> memory = Read(driver, 0xFFF0, 0x40);
        ASSERT_EQ(reference.Bytes.size(), 0x40u);
        for (uint32_t i = 0; i < 0x40; ++i)
            EXPECT_EQ(reference.Bytes.at(0xFFF0 + i), memory[i]) << i;
    }
}

TEST_F(MemoryBoard, ReadsPastTheEndAreErrors) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto ram = AttachMemory(2); // 256 words of 2 bytes
    TMemorySpaceHexDataSet data(ram->Device->GetMemorySpace(0));
    EXPECT_EQ(data.GetDataLength(), 512);
    std::vector<uint32_t> buffer(8, 0x55);
    EXPECT_THROW(ram->Driver->ReadMemory(0, buffer.data(), 508, 8), benchware::EMemoryRangeError);
    EXPECT_EQ(buffer, std::vector<uint32_t>(8, 0));
    // Through the device's memory space the error reaches the caller too.
    EXPECT_THROW(ram->Device->GetMemorySpace(0)->ReadMemory(buffer.data(), 508, 8), ESafecallException);
}

TEST_F(MemoryBoard, RomRefusesWritesAndTheDataSetShowsIt) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto rom = AttachMemory(1);
    TKorvo_MemoryInstrument& driver = *rom->Driver;
    TMemorySpaceHexDataSet data(rom->Device->GetMemorySpace(0));
    EXPECT_EQ(driver.GetKind(), eMemoryInstrumentKind_ROM);
    EXPECT_EQ(data.GetDataLength(), 4096);
    data.Open();
    const uint64_t word = sim::TSimMemoryInstrument::RomWord(2, 32);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(data.GetCellValue(8 + i), int64_t((word >> (8 * (3 - i))) & 0xFF)) << i;
    const int64_t before = data.GetCellValue(9);
    data.SetCellValue(9, before ^ 0xFF);
    EXPECT_EQ(data.GetCellValue(9), before);
    EXPECT_TRUE(data.IsCellChanged(9));
    EXPECT_EQ(Read(driver, 9, 1)[0], uint32_t(before));
}

TEST_F(MemoryBoard, NarrowWordsGoThroughTheirByteLanes) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto ram = AttachMemory(2); // 12-bit words: the high byte of a word keeps 4 bits
    TKorvo_MemoryInstrument& driver = *ram->Driver;
    TMemorySpaceHexDataSet data(ram->Device->GetMemorySpace(0));
    data.Open();
    EXPECT_EQ(driver.BytesPerWord(), 2);
    EXPECT_EQ(driver.GetMemorySpaceWidth(0), 16u);
    // One byte at an odd address is the low lane of its word, alone.
    data.SetCellValue(2, 0x00);
    data.SetCellValue(3, 0xA7);
    data.SetCellValue(5, 0x3C);
    EXPECT_EQ(Read(driver, 2, 4), (std::vector<uint32_t>{0x00, 0xA7, 0x00, 0x3C}));
    // The high lane keeps only the word's top 4 bits: the cell shows what memory holds.
    EXPECT_EQ(data.GetCellValue(4), 0x00); // the grid shows the row
    data.SetCellValue(4, 0xAB);
    EXPECT_EQ(data.GetCellValue(4), 0x0B);
    EXPECT_TRUE(data.IsCellChanged(4));
    EXPECT_EQ(data.GetCellValue(5), 0x3C);
    // A run of whole words and lanes at both ends.
    std::vector<uint32_t> run{1, 2, 3, 4, 5, 6, 7};
    ASSERT_TRUE(driver.WriteMemory(0, run.data(), 9, 7));
    EXPECT_EQ(Read(driver, 9, 7), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(MemoryBoard, ProbeMovesBytesOnTheBus) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    const int32_t index = IndexOf(sim::TSimBusProbe::Idcode);
    ASSERT_GE(index, 0);
    TAttached<TProbeDriver> probe(Channel, index);
    TMemorySpaceHexDataSet data(probe.Device->GetMemorySpace(0));
    EXPECT_EQ(data.GetDataLength(), int64_t(uint32_t(0xFFFFFFFF)));
    data.Open();
    for (uint32_t c = 0x1FFFE; c < 0x20003; ++c)
        data.SetCellValue(c, c & 0xFF);
    data.InvalidateCache();
    for (uint32_t c = 0x1FFFE; c < 0x20003; ++c)
        EXPECT_EQ(data.GetCellValue(c), int64_t(c & 0xFF)) << c;
    EXPECT_EQ(probe.Driver->SingleRead(0x20000), 0x00010200u);
    probe.Driver->SingleWrite(0x30000, 0xA1B2C3D4);
    EXPECT_EQ(Read(*probe.Driver, 0x30001, 2), (std::vector<uint32_t>{0xB2, 0xC3}));
}

TEST_F(MemoryBoard, RackPanelShowsTheGeometryAndOpensTheEditorWindow) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto ram = AttachMemory(0);
    TPanel panel = OpenPanel(*ram);
    EXPECT_EQ(panel.Form->InstrumentLabel_AddressWidth_Value->text(), QStringLiteral("16-bit"));
    EXPECT_EQ(panel.Form->InstrumentLabel_DataWidth_Value->text(), QStringLiteral("32-bit"));
    EXPECT_EQ(panel.Form->InstrumentLabel_MemType_Value->text(), QStringLiteral("RAM"));
    EXPECT_EQ(panel.Form->GetInstrumentHeight(), panel.Form->Panel_Main->height());
    EXPECT_FALSE(panel.Form->Timer_Polling->isActive());
    EXPECT_EQ(panel.Form->Timer_Polling->interval(), 1000);
    ASSERT_TRUE(panel.Window->isVisible());
    EXPECT_TRUE(panel.Form->EditorView()->IsEditorVisible());
    EXPECT_EQ(panel.Form->EditorView()->GetViewName(),
              QStringLiteral("MemoryInstrument") + ram->Device->GetUniqueId());
    const QString designator = ram->Driver->GetDesignator();
    EXPECT_EQ(panel.Window->windowTitle(),
              MemoryEditorCaption(ram->Device->GetDeviceName(),
                                  designator.isEmpty()
                                      ? QStringLiteral("JTAG %1").arg(ram->Device->JTagIndex())
                                      : designator));
    ASSERT_NE(panel.Editor, nullptr);
    // A byte memory of 32-bit words: one cell per byte, grouped by words.
    EXPECT_EQ(panel.Data->GetDataLength(), 0x40000);
    EXPECT_EQ(panel.Data->BlockSize(), 1u);
    EXPECT_EQ(panel.Editor->Edit_Width->count(), 6);
    EXPECT_EQ(panel.Editor->Edit_Width->itemText(0), QStringLiteral("Auto"));

    // The offset box goes to the row of the address typed and shows where it went.
    panel.Editor->Edit_Offset->setEditText(QStringLiteral("0x1005"));
    panel.Editor->Edit_OffsetSelect();
    EXPECT_EQ(panel.Editor->Edit_Offset->currentText(), QStringLiteral("0x001000"));
    EXPECT_EQ(panel.Grid->GetRowAddress(panel.Grid->rowAt(0)), 0x1000u);
    SaveShot(*panel.Form, QStringLiteral("MemoryInstrumentForm"));
    SaveShot(*panel.Window, QStringLiteral("MemoryEditorForm"));

    // Polling follows its box, with the interval from the options.
    TModalAnswer options([](TFormWithHelp& Form) {
        Form.findChild<QSpinBox*>(QStringLiteral("Edit_UpdateInterval"))->setValue(250);
    });
    panel.Form->Button_OptionsClick();
    EXPECT_EQ(panel.Form->Timer_Polling->interval(), 250);
    panel.Form->InstrumentCheckBox_Polling->SetChecked(true);
    EXPECT_TRUE(panel.Form->Timer_Polling->isActive());
    panel.Form->InstrumentCheckBox_Polling->SetChecked(false);
    EXPECT_FALSE(panel.Form->Timer_Polling->isActive());
}

TEST_F(MemoryBoard, EditorFillsEditsAndRefreshesThroughItsGrid) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto ram = AttachMemory(0);
    TKorvo_MemoryInstrument& driver = *ram->Driver;
    TPanel panel = OpenPanel(*ram);
    ASSERT_NE(panel.Data, nullptr);

    // A fill of more than 65 536 cells from below one 64 KiB boundary to past the next.
    const uint32_t first = 0xFFF0, count = 0x10020;
    panel.Grid->SelectCells(first, first + count - 1);
    auto ranges = panel.Grid->CreateSelectionIterator();
    ASSERT_EQ(ranges->Count(), 1);
    panel.Editor->CreateIncrementingTestPatternClick();
    EXPECT_FALSE(panel.Data->BatchMode);
    for (uint32_t at : {first - 4, 0xFFFCu, 0x1FFFCu, first + count - 4}) {
        SCOPED_TRACE(at);
        const std::vector<uint32_t> got = Read(driver, at, 8);
        for (uint32_t i = 0; i < 8; ++i) {
            const uint32_t c = at + i;
            EXPECT_EQ(got[i], c >= first && c < first + count ? (c - first) & 0xFF : 0u) << c;
        }
    }
    // What was written was read back: the cache holds memory, not what was sent.
    EXPECT_TRUE(panel.Data->IsElementValid(0x10000));
    EXPECT_EQ(panel.Data->GetCellValue(0x10000), 0x10);

    // A change behind the editor's back shows after a refresh, in red.
    std::vector<uint32_t> poke{0x5A};
    driver.WriteMemory(0, poke.data(), 0x10001, 1);
    panel.Editor->Edit_Offset->setEditText(QStringLiteral("0x10000"));
    panel.Editor->Edit_OffsetSelect();
    const int row = panel.Grid->rowAt(0);
    ASSERT_EQ(panel.Grid->GetRowAddress(row), 0x10000u);
    EXPECT_EQ(panel.Grid->GridIndex(row, 2).data().toString(), QStringLiteral("11"));
    panel.Editor->RefreshView(false, true);
    EXPECT_EQ(panel.Grid->GridIndex(row, 2).data().toString(), QStringLiteral("5A"));
    QColor text, background;
    panel.Grid->CellColors(row, 2, text, background);
    EXPECT_EQ(text, QColor(Qt::red));
    panel.Grid->CellColors(row, 3, text, background);
    EXPECT_NE(text, QColor(Qt::red));

    // Typing through the cells' editors: two digits fill a cell and the caret runs on, from
    // the last cell of a row into the first of the next.
    QApplication::setActiveWindow(panel.Window);
    panel.Grid->setFocus();
    panel.Grid->FocusCell(row, panel.Grid->GetLastCellColumn() - 1);
    for (QChar c : QStringLiteral("a53c7e")) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : panel.Grid;
        QTest::keyClick(target, c.toLatin1());
    }
    EXPECT_EQ(Read(driver, 0x1000E, 3), (std::vector<uint32_t>{0xA5, 0x3C, 0x7E}));
    EXPECT_EQ(panel.Grid->currentIndex().row(), row + 1);
    EXPECT_EQ(panel.Grid->FocusedColumn(), panel.Grid->GetFirstCellColumn() + 1);
    SaveShot(*panel.Window, QStringLiteral("MemoryEditorForm_Edited"));

    // A block of two rows and two columns: two ranges of two cells, filled with 0xFF.
    panel.Grid->SelectionAnchorRow = 0x10020;
    panel.Grid->SelectionEndRow = 0x10030;
    panel.Grid->SelectionAnchorColumn = 3;
    panel.Grid->SelectionEndColumn = 4;
    panel.Grid->BlockSelection = true;
    panel.Grid->Selecting = true;
    ranges = panel.Grid->CreateSelectionIterator();
    ASSERT_EQ(ranges->Count(), 2);
    panel.Editor->FillWithFFClick();
    EXPECT_EQ(Read(driver, 0x10021, 4), (std::vector<uint32_t>{0x31, 0xFF, 0xFF, 0x34}));
    EXPECT_EQ(Read(driver, 0x10032, 2), (std::vector<uint32_t>{0xFF, 0xFF}));
}

TEST_F(MemoryBoard, EditorShowsWhatRomAndNarrowWordsTook) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto rom = AttachMemory(1);
    TPanel romPanel = OpenPanel(*rom);
    EXPECT_EQ(romPanel.Form->InstrumentLabel_MemType_Value->text(), QStringLiteral("ROM"));
    const QModelIndex cell = romPanel.Grid->GridIndex(0, 10); // byte 9 in a big-endian view
    ASSERT_EQ(romPanel.Grid->GetCellIndex(10, 0), 9u);
    const QString before = cell.data().toString();
    const QString other = before == QLatin1String("00") ? QStringLiteral("01") : QStringLiteral("00");
    EXPECT_TRUE(romPanel.Data->setData(cell, other));
    EXPECT_EQ(romPanel.Grid->GridIndex(0, 10).data().toString(), before);
    EXPECT_TRUE(romPanel.Data->IsCellChanged(9));

    auto narrow = AttachMemory(2); // 12-bit words: the high byte of a word keeps 4 bits
    TPanel panel = OpenPanel(*narrow);
    const QModelIndex high = panel.Data->index(0, 5); // field "4": the high lane of word 2
    EXPECT_TRUE(panel.Data->setData(high, QStringLiteral("AB")));
    EXPECT_EQ(panel.Data->index(0, 5).data().toString(), QStringLiteral("0B"));
    EXPECT_TRUE(panel.Data->setData(panel.Data->index(0, 6), QStringLiteral("3C")));
    EXPECT_EQ(Read(*narrow->Driver, 4, 2), (std::vector<uint32_t>{0x0B, 0x3C}));
}

TEST_F(MemoryBoard, ProbePanelStepsTypesAndWritesTheProbedWord) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    const int32_t index = IndexOf(sim::TSimBusProbe::Idcode);
    ASSERT_GE(index, 0);
    TAttached<TProbeDriver> probe(Channel, index);
    probe.Driver->SingleWrite(0x01000004, 0x12345678);
    auto form = probe.Form<TWishboneProbeInstrumentForm>();
    EXPECT_EQ(form->Label_Address->text(), QStringLiteral("0x01000000"));
    EXPECT_EQ(form->EditorView()->GetViewName(),
              QStringLiteral("Wishbone Probe Instrument") + probe.Device->GetUniqueId());
    form->Button_AddressUpClick();
    EXPECT_EQ(form->Label_Address->text(), QStringLiteral("0x01000004"));
    EXPECT_EQ(form->Label_Data->text(), QStringLiteral("0x12345678"));
    instrument_test::SaveShot(*form, QStringLiteral("WishboneProbeInstrumentForm"));

    // Typed addresses: a bad one is refused and asked again; "4k" and "0x10_00" are 0x1000.
    QStringList answers{QStringLiteral("zz"), QStringLiteral("0x10_00"), QStringLiteral("4k")};
    TDialogRecorder errors;
    TModalAnswer typed([&](TFormWithHelp& Dialog) {
        Dialog.findChild<QLineEdit*>(QStringLiteral("Edit_Data"))->setText(answers.takeFirst());
    });
    form->Button_AddressClick();
    EXPECT_EQ(form->ProbeAddress, 0x1000u);
    EXPECT_EQ(errors.Shown, QStringList({"Invalid format. Please enter valid number."}));
    form->ProbeAddress = 0;
    form->Button_AddressClick();
    EXPECT_EQ(form->ProbeAddress, 0x1000u);
    answers = QStringList{QStringLiteral("0xA1B2C3D4")};
    form->Button_DataClick();
    EXPECT_EQ(probe.Driver->SingleRead(0x1000), 0xA1B2C3D4u);
    EXPECT_EQ(form->Label_Data->text(), QStringLiteral("0xA1B2C3D4"));
}
