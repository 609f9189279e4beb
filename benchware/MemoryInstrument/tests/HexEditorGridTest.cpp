// The hex grid over a data set held by the test: column order by byte order, its own
// selection made with the mouse (runs and Alt blocks), the iterator's ranges, automatic
// scrolling and the colours of marked and changed cells; and the memory space editor's
// width box and test patterns over a fake processor's memory.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include <QAction>
#include <QComboBox>

#include "benchware/MemoryInstrument/Frame_MemorySpaceEditor.h"
#include "benchware/MemoryInstrument/XPDataSetHexEditor.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/deviceforms/Options_MemorySpace.h"
#include "rtl/deviceforms/RT_KorvoMemDataSet.h"
#include "testing/FakeProcessorDevice.h"
#include "testing/TestSupport.h"

using namespace benchware;

namespace {

class TVectorView : public THexEditorDataSet {
public:
    explicit TVectorView(size_t Elements)
        : Memory(Elements, 0) {
        SetDataWidth(8);
        SetDataLength(int64_t(Elements));
    }
    std::vector<uint32_t> Memory;

protected:
    void ReadElements(uint32_t* Buffer, int64_t First, int32_t Count) override {
        for (int32_t i = 0; i < Count; ++i)
            Buffer[i] = Memory.at(size_t(First + i));
    }
    void WriteElements(uint32_t* Buffer, int64_t First, int32_t Count) override {
        for (int32_t i = 0; i < Count; ++i)
            Memory.at(size_t(First + i)) = Buffer[i];
    }
};

std::vector<std::pair<uint32_t, uint32_t>> Ranges(const TXPDataSetHexEditor& Grid) {
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    auto iterator = Grid.CreateSelectionIterator();
    uint32_t first = 0, last = 0;
    while (iterator->HasNext()) {
        iterator->Next(first, last);
        ranges.emplace_back(first, last);
    }
    return ranges;
}

QPoint CellCentre(TXPDataSetHexEditor& Grid, int Row, int Column) {
    return Grid.visualRect(Grid.GridIndex(Row, Column)).center();
}

TEST(HexEditorGrid, LittleEndianColumnsRunBackwardsInsideEachElement) {
    TVectorView data(256);
    data.SetDataWidth(32); // four byte cells to an element, shown little-endian
    data.SetEndian(heLittleEndian);
    data.Open();
    TXPDataSetHexEditor grid;
    grid.SetDataSet(&data);
    QStringList headers;
    for (int32_t column = 1; column <= 8; ++column)
        headers << data.headerData(grid.horizontalHeader()->logicalIndex(column), Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"3", "2", "1", "0", "7", "6", "5", "4"}));
    EXPECT_EQ(grid.GetCellOffset(1), 3u);
    EXPECT_EQ(grid.GetCellOffset(8), 4u);
    EXPECT_EQ(grid.GetCellIndex(2, 3), 0x30u + 2);
    // A block over two rows and the two middle columns of an element is one run per row.
    grid.SelectionAnchorRow = 0x10;
    grid.SelectionEndRow = 0x20;
    grid.SelectionAnchorColumn = 2;
    grid.SelectionEndColumn = 3;
    grid.BlockSelection = grid.Selecting = true;
    EXPECT_EQ(Ranges(grid), (std::vector<std::pair<uint32_t, uint32_t>>{{0x11, 0x12}, {0x21, 0x22}}));
    // Every cell column: a run of cells, no block.
    grid.SelectionAnchorColumn = 0;
    grid.SelectionEndColumn = grid.GetDataColumn();
    EXPECT_FALSE(grid.IsBlockSelection());
    EXPECT_EQ(Ranges(grid), (std::vector<std::pair<uint32_t, uint32_t>>{{0x10, 0x2F}}));
}

TEST(HexEditorGrid, MouseSelectsRunsAndAltBlocks) {
    TVectorView data(256);
    data.Open();
    TXPDataSetHexEditor grid;
    grid.resize(700, 300);
    grid.SetDataSet(&data);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QWidget* port = grid.viewport();
    // From the third cell of a row to its first: three cells.
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, CellCentre(grid, 1, 3));
    QTest::mouseMove(port, CellCentre(grid, 1, 1));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, CellCentre(grid, 1, 1));
    EXPECT_TRUE(grid.Selecting);
    EXPECT_EQ(Ranges(grid), (std::vector<std::pair<uint32_t, uint32_t>>{{0x10, 0x12}}));
    EXPECT_TRUE(grid.IsCellSelected(1, 2));
    EXPECT_FALSE(grid.IsCellSelected(1, 4));
    // The right button on a selected cell keeps the selection for the context menu.
    QTest::mousePress(port, Qt::RightButton, Qt::NoModifier, CellCentre(grid, 1, 2));
    QTest::mouseRelease(port, Qt::RightButton, Qt::NoModifier, CellCentre(grid, 1, 2));
    EXPECT_EQ(Ranges(grid), (std::vector<std::pair<uint32_t, uint32_t>>{{0x10, 0x12}}));
    // With Alt: a block of two rows and two columns, two ranges of two cells.
    QTest::mousePress(port, Qt::LeftButton, Qt::AltModifier, CellCentre(grid, 2, 5));
    QTest::mouseMove(port, CellCentre(grid, 3, 6));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::AltModifier, CellCentre(grid, 3, 6));
    EXPECT_TRUE(grid.IsBlockSelection());
    EXPECT_EQ(Ranges(grid), (std::vector<std::pair<uint32_t, uint32_t>>{{0x24, 0x25}, {0x34, 0x35}}));
    // Marked cells are red with highlight text; a cell that read differently has red text.
    grid.MarkCell(0x01);
    QColor text, background;
    grid.CellColors(0, 2, text, background);
    EXPECT_EQ(background, QColor(Qt::red));
    EXPECT_EQ(text, grid.palette().color(QPalette::Highlight));
    data.Memory[0x03] = 0x77;
    grid.RefreshCells(true);
    EXPECT_EQ(grid.GridIndex(0, 4).data().toString(), QStringLiteral("77"));
    grid.CellColors(0, 4, text, background);
    EXPECT_EQ(text, QColor(Qt::red));
    instrument_test::SaveShot(grid, QStringLiteral("HexEditorGrid_Selection"));
}

TEST(HexEditorGrid, DraggingBelowScrollsFasterFurtherOut) {
    TVectorView data(4096);
    data.Open();
    TXPDataSetHexEditor grid;
    grid.resize(700, 200);
    grid.SetDataSet(&data);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QWidget* port = grid.viewport();
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, CellCentre(grid, 0, 1));
    const int bottom = port->height();
    struct TCase {
        int Below, Interval;
    };
    for (const TCase& c : {TCase{1, 195}, TCase{10, 150}, TCase{100, 0}}) {
        const int before = grid.verticalScrollBar()->value();
        QTest::mouseMove(port, QPoint(100, bottom + c.Below - 1));
        EXPECT_TRUE(grid.AutoScrolling()) << c.Below;
        EXPECT_EQ(grid.AutoScrollInterval(), c.Interval) << c.Below;
        EXPECT_GT(grid.verticalScrollBar()->value(), before) << c.Below;
    }
    QTest::mouseMove(port, QPoint(100, 20));
    EXPECT_FALSE(grid.AutoScrolling());
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
}

} // namespace

namespace {

using device_testing::TFakeMemorySpace;
using device_testing::TFakeProcessorDevice;

QStringList WidthItems(const TMemorySpaceEditor& Editor) {
    QStringList items;
    for (int i = 0; i < Editor.Edit_Width->count(); ++i)
        items << Editor.Edit_Width->itemText(i);
    return items;
}

TEST(MemorySpaceEditor, WidthBoxOffersWhatTheSpaceCanShow) {
    TFakeProcessorDevice device(QStringLiteral("Core"), QStringLiteral("MRW3000"));
    TFakeMemorySpace& narrow = device.AddSpace(QStringLiteral("Narrow"), 12, 64);
    TFakeMemorySpace& wide = device.AddSpace(QStringLiteral("Wide"), 32, 64);
    const QString folder = testing_support::MakeTempDir();
    TStandardMemorySpaceOptions narrowView(&narrow, folder), wideView(&wide, folder);
    TMemorySpaceEditor twelve(nullptr, false, QString(), &narrowView, &device);
    EXPECT_EQ(WidthItems(twelve), QStringList({"Auto", "12-bit"}));
    EXPECT_EQ(twelve.AutoWidthClass(), 2);

    TMemorySpaceEditor editor(nullptr, true, QString(), &wideView, &device);
    EXPECT_EQ(WidthItems(editor), QStringList({"Auto", "8-bit", "16-bit Big Endian", "16-bit Little Endian",
                                               "32-bit Big Endian", "32-bit Little Endian"}));
    EXPECT_EQ(editor.AutoWidthClass(), 6); // a little-endian device
    EXPECT_EQ(editor.DataSet()->GetTransferBlockSize(), 0u);
    editor.Edit_Width->setCurrentIndex(1); // "8-bit", chosen explicitly: single elements
    editor.ApplyWidthChoice();
    EXPECT_EQ(editor.DataSet()->GetTransferBlockSize(), 1u);
    EXPECT_EQ(editor.DataSet()->GetCellsPerElement(), 1u);
    EXPECT_TRUE(editor.MenuItem_AddBreakpoint->isVisible());
    EXPECT_FALSE(twelve.MenuItem_AddBreakpoint->isVisible());

    // Test patterns: ones are the value 1; a decrementing run wraps from 0 to 255.
    editor.Edit_Width->setCurrentIndex(0);
    editor.ApplyWidthChoice();
    editor.Grid()->SelectCells(0, 3);
    editor.FillWithOnesClick();
    EXPECT_EQ(wide.Get(0), 0x01010101u);
    TFakeMemorySpace& bytes = device.AddSpace(QStringLiteral("Bytes"), 8, 400);
    TStandardMemorySpaceOptions byteView(&bytes, folder);
    TMemorySpaceEditor byteEditor(nullptr, false, QString(), &byteView, &device);
    byteEditor.Grid()->SelectCells(10, 309);
    byteEditor.CreateDecrementingTestPatternClick();
    EXPECT_EQ(bytes.Get(10), 255u);
    EXPECT_EQ(bytes.Get(265), 0u);
    EXPECT_EQ(bytes.Get(266), 255u);
    EXPECT_EQ(bytes.Get(309), 255u - 43);
    EXPECT_EQ(bytes.Get(310), 0u);
}

} // namespace
