// The hex editor data set over a memory held by the test: cells of elements, the read-
// ahead, changed cells, batch writes, the record hooks and the sparse caches.
#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "rtl/deviceforms/XPHexEditorDataSet.h"

namespace {

// Elements in a vector; records every transfer. A ROM keeps its contents.
class TVectorDataSet : public THexEditorDataSet {
public:
    explicit TVectorDataSet(size_t Elements)
        : Memory(Elements, 0) {}

    // One call from the data set. First and Count are in elements relative to the top of the view,
    // not in cells.
    struct TTransfer {
        int64_t First;
        int32_t Count;
    };
    std::vector<uint32_t> Memory;
    std::vector<TTransfer> Reads;
    std::vector<TTransfer> Writes;
    bool Rom = false;

protected:
    // Recorded before the copy, so tests can count transfers and check their bounds. A transfer
    // that runs outside the vector makes at() throw std::out_of_range instead of passing
    // unnoticed.
    void ReadElements(uint32_t* Buffer, int64_t First, int32_t Count) override {
        Reads.push_back({First, Count});
        for (int32_t i = 0; i < Count; ++i)
            Buffer[i] = Memory.at(size_t(First + i));
    }
    void WriteElements(uint32_t* Buffer, int64_t First, int32_t Count) override {
        Writes.push_back({First, Count});
        // The refused write is already in Writes; the call returns normally, so only reading the
        // memory back can reveal that nothing was stored.
        if (Rom) return;
        for (int32_t i = 0; i < Count; ++i)
            Memory.at(size_t(First + i)) = Buffer[i];
    }
};

// A byte memory of Size elements, 16 cells per row, not opened: nothing read yet.
std::unique_ptr<TVectorDataSet> ByteView(size_t Size) {
    // With 8-bit elements a cell is a whole element, so cell numbers in the tests below are also
    // indexes into Memory.
    auto data = std::make_unique<TVectorDataSet>(Size);
    data->SetDataWidth(8);
    data->SetDataLength(int64_t(Size));
    return data;
}

} // namespace

TEST(Int2Hash, PagesAreMadeOnWriteAndKeysStayApart) {
    TInt2MemoryElementHash elements;
    TInt2BoolHash flags;
    EXPECT_EQ(elements.Get(0x12345), 0u);
    EXPECT_FALSE(flags.Get(0xFFFFFFFF));
    EXPECT_EQ(elements.PageCount(), 0u); // reading makes no page
    // Keys that differ only in the bits around the split of the levels stay apart.
    const uint32_t keys[] = {0, 0xFF, 0x100, 0x3FFF, 0x4000, 0x3C000, 0x40000, 0xFFFFFFFF, 0x80000000};
    for (uint32_t k : keys) {
        // The XOR gives each key its own non-zero value, so two keys falling on the same slot
        // would show up as a wrong value in the second loop.
        elements.Set(k, k ^ 0xA5A5A5A5);
        flags.Set(k, true);
    }
    for (uint32_t k : keys) {
        EXPECT_EQ(elements.Get(k), k ^ 0xA5A5A5A5) << k;
        EXPECT_TRUE(flags.Get(k)) << k;
    }
    EXPECT_EQ(elements.Get(1), 0u); // the rest of a page is zero
    EXPECT_FALSE(flags.Get(0x4001));
    // Nine keys fill eight pages: 0 and 0xFF, the only pair that agrees above the low eight bits,
    // share one.
    EXPECT_EQ(elements.PageCount(), 8u);
    elements.Clear();
    EXPECT_EQ(elements.PageCount(), 0u);
    EXPECT_EQ(elements.Get(0xFF), 0u);
}

TEST(HexEditorDataSet, AddressTextAndBookmarks) {
    TVectorDataSet data(1024);
    EXPECT_EQ(data.AddressText(0x12345), QStringLiteral("0001 2345"));
    // The offset applies to the text in both directions: 0x12345 + 0x100 is shown as 0001 2445,
    // and parsing subtracts it again.
    data.VisualTopAddress = 0x100;
    EXPECT_EQ(data.AddressText(0x12345), QStringLiteral("0001 2445"));
    EXPECT_EQ(data.ParseAddressText(QStringLiteral("0001 2445")), 0x12345u);
    EXPECT_THROW(data.ParseAddressText(QStringLiteral("12G4")), EConvertError);
    data.SetDataLength(1024);
    data.Open();
    EXPECT_EQ(data.GetBookmark(), QByteArray("00000000\0", 9)); // the first row
    data.GotoRecordID(3);
    // The explicit length 9 keeps the closing zero byte as part of the bookmark. Its digits are
    // the zero-based row in hexadecimal, so 0000001F is row 31 of 64, and VisualTopAddress plays
    // no part in it.
    data.GotoBookmark(QByteArray("0000001F\0", 9));
    EXPECT_EQ(data.CurrentRow(), 0x1F);
    EXPECT_EQ(data.GetBookmark(), QByteArray("0000001F\0", 9));
    EXPECT_LT(THexEditorDataSet::CompareBookmarks("00000002", "0000001F"), 0);
    EXPECT_EQ(THexEditorDataSet::DisplayChar(0x1F), QChar(u'.'));
    EXPECT_EQ(THexEditorDataSet::DisplayChar('A'), QChar(u'A'));
}

TEST(HexEditorDataSet, CellsSplitElementsMostSignificantFirst) {
    TVectorDataSet data(4);
    data.SetDataWidth(32);
    data.SetWordBits(8);
    data.SetBlockSize(4);
    // The length counts cells: 16 byte cells are the four 32-bit elements of the vector.
    data.SetDataLength(16);
    data.Memory[1] = 0x11223344;
    data.Open();
    EXPECT_EQ(data.GetCellsPerElement(), 4u);
    for (uint32_t c = 0; c < 4; ++c)
        EXPECT_EQ(data.GetCellValue(4 + c), int64_t(0x11 * (c + 1))) << c;
    // Cell 5 is the second cell of element 1, bits 23 to 16, so 0x22 becomes 0xAB and the other
    // three bytes must survive.
    data.SetCellValue(5, 0xAB);
    EXPECT_EQ(data.Memory[1], 0x11AB3344u);
}

TEST(HexEditorDataSet, ACellOfAnElementNeverShownKeepsTheOtherCells) {
    TVectorDataSet data(8);
    data.SetDataWidth(32);
    data.SetWordBits(8);
    data.SetBlockSize(4);
    data.SetDataLength(32);
    data.Memory[6] = 0xCAFEF00D;
    data.Open();
    // Cell 24 is the top byte of element 6, which no earlier get has fetched. The set has to merge
    // into the memory's contents: merging into an empty cache entry would wipe FEF00D, and
    // comparing the new 0 with such an entry would skip the write.
    data.SetCellValue(24, 0x00);
    EXPECT_EQ(data.Memory[6], 0x00FEF00Du);
}

TEST(HexEditorDataSet, CellDigitsFollowWordBits) {
    struct TCase {
        uint32_t WordBits;
        uint32_t Memory;
        const char* Shown;
    };
    const TCase cases[] = {{12, 0xABC, "ABC"}, {32, 0x0000BEEF, "0000BEEF"}, {8, 0x7, "07"}, {4, 0xC, "C"}};
    for (const TCase& c : cases) {
        TVectorDataSet data(64);
        data.SetWordBits(c.WordBits);
        data.SetDataWidth(c.WordBits);
        data.SetDataLength(64);
        data.Memory[0] = c.Memory;
        data.Open();
        data.SetRecNo(1);
        EXPECT_EQ(data.GetFieldValue(QStringLiteral("0")), QLatin1String(c.Shown)) << c.WordBits;
        // Field 0 is the address, so field 1 is the first cell. Its size is the bits rounded up to
        // whole hexadecimal digits: 12 bits give 3, 4 bits give 1.
        EXPECT_EQ(data.Fields()[1].Size, int32_t((c.WordBits + 3) / 4));
    }
}

TEST(HexEditorDataSet, ChangedMarksWhatDifferedFromTheLastRead) {
    auto data = ByteView(32);
    data->Memory[3] = 7;
    EXPECT_EQ(data->GetCellValue(3), 7);
    EXPECT_FALSE(data->IsCellChanged(3)); // a first read never counts
    data->Memory[3] = 9;
    EXPECT_EQ(data->GetCellValue(3), 7); // still cached
    // Forces a new read but keeps the old 7 for comparison, which is how the 9 comes to be marked.
    data->InvalidateCache();
    EXPECT_EQ(data->GetCellValue(3), 9);
    EXPECT_TRUE(data->IsCellChanged(3));
    EXPECT_FALSE(data->IsCellChanged(4));
    // The mark compares just the last two reads: 9 followed by 9 clears it.
    data->InvalidateCache();
    data->GetCellValue(3);
    EXPECT_FALSE(data->IsCellChanged(3));
    // Unlike InvalidateCache this also forgets the earlier values, so the next read counts as a
    // first one.
    data->ClearAll();
    data->Memory[3] = 1;
    data->GetCellValue(3);
    EXPECT_FALSE(data->IsCellChanged(3));
}

TEST(HexEditorDataSet, ReadAheadCoversTheRowAndTheRowsAboutToShow) {
    auto data = ByteView(256);
    data->RecordBufferCount = 4;
    // Before any Navigate there is no direction to read ahead in, so only the row holding the cell
    // is fetched.
    data->GetCellValue(0x25);
    ASSERT_EQ(data->Reads.size(), 1u);
    EXPECT_EQ(data->Reads[0].First, 0x20); // the row
    EXPECT_EQ(data->Reads[0].Count, 16);
    // Record numbers start at 1: record 5 is the row at 0x40, and the step forward lands on 0x50.
    data->SetRecNo(5);
    ASSERT_EQ(data->Navigate(gmNext), grOK);
    data->GetCellValue(0x50);
    EXPECT_EQ(data->Reads.back().First, 0x50);
    EXPECT_EQ(data->Reads.back().Count, 64); // four rows down
    // Moving up turns the read-ahead round. Four rows ending at 0x40 would begin at 0x10, but row
    // 0x20 is already cached, so just 0x30 and 0x40 are read.
    ASSERT_EQ(data->Navigate(gmPrior), grOK);
    data->GetCellValue(0x40);
    EXPECT_EQ(data->Reads.back().First, 0x30); // up to the rows already read
    EXPECT_EQ(data->Reads.back().Count, 32);
    // Never past the end of the view.
    ASSERT_EQ(data->Navigate(gmNext), grOK);
    data->InvalidateCache();
    // The step lands on the last row, 0xF0, where four rows would reach 0x130 and have to be cut
    // at 0x100.
    data->SetRecNo(15);
    data->Navigate(gmNext);
    data->GetCellValue(0xF0);
    EXPECT_EQ(data->Reads.back().First + data->Reads.back().Count, 256);
}

TEST(HexEditorDataSet, WritesGoThroughUnlessTheValueIsThereOrInBatch) {
    auto data = ByteView(64);
    data->GetCellValue(0); // the grid shows the first row
    data->SetCellValue(5, 0x42);
    EXPECT_EQ(data->Memory[5], 0x42u);
    ASSERT_EQ(data->Writes.size(), 1u);
    data->SetCellValue(5, 0x42);
    EXPECT_EQ(data->Writes.size(), 1u); // the same value writes nothing
    data->BatchMode = true;
    data->SetCellValue(6, 0x43);
    EXPECT_EQ(data->Memory[6], 0u); // only the cache holds it
    // WriteRange sends the cached cells to the memory, both ends included, even while batch mode
    // is on.
    data->WriteRange(6, 6);
    EXPECT_EQ(data->Memory[6], 0x43u);
    // A memory that does not take the value shows what it holds, marked changed.
    data->BatchMode = false;
    data->Rom = true;
    // The value is read back after the write: memory still holds 0, which differs from the 0x99
    // just set, hence the mark.
    data->SetCellValue(7, 0x99);
    EXPECT_EQ(data->GetCellValue(7), 0);
    EXPECT_TRUE(data->IsCellChanged(7));
    // Text entry: hexadecimal only.
    data->SetRecNo(1);
    data->Rom = false;
    data->SetFieldValue(QStringLiteral("A"), QStringLiteral("fe"));
    EXPECT_EQ(data->Memory[0xA], 0xFEu);
    EXPECT_THROW(data->SetFieldValue(QStringLiteral("A"), QStringLiteral("xyz")), EConvertError);
}

TEST(HexEditorDataSet, BatchFillLongerThanTheTransferAreaIsWrittenInRuns) {
    const uint32_t count = 70000;
    // The spare 100 cells let a write past the fill land in the vector, where the check of the
    // cell after it finds it.
    auto data = ByteView(count + 100);
    data->BatchMode = true;
    for (uint32_t c = 10; c < 10 + count; ++c)
        data->SetCellValue(c, c & 0xFF);
    EXPECT_TRUE(data->Writes.empty());
    data->WriteRange(10, 10 + count - 1);
    ASSERT_EQ(data->Writes.size(), 2u);
    EXPECT_EQ(data->Writes[0].Count, THexEditorDataSet::cTransferElements);
    EXPECT_EQ(data->Writes[1].First, 10 + THexEditorDataSet::cTransferElements);
    EXPECT_EQ(data->Writes[1].Count, int32_t(count) - THexEditorDataSet::cTransferElements);
    for (uint32_t c = 10; c < 10 + count; ++c)
        ASSERT_EQ(data->Memory[c], c & 0xFF) << c;
    EXPECT_EQ(data->Memory[9], 0u);
    EXPECT_EQ(data->Memory[10 + count], 0u);
    // Both ends of the fill, and the cells on either side of the seam between the two runs when a
    // run is 65536 elements.
    for (uint32_t c : {10u, 65545u, 65546u, 70009u})
        EXPECT_TRUE(data->IsElementValid(c)) << c; // read back after the write
}

TEST(HexEditorDataSet, RecordsAndNavigation) {
    TVectorDataSet empty(0);
    empty.Open();
    EXPECT_EQ(empty.GetRecordCount(), 0);
    EXPECT_EQ(empty.Navigate(gmNext), grEOF);
    EXPECT_EQ(empty.Navigate(gmCurrent), grEOF);

    auto data = ByteView(40); // three rows, the last one half full
    EXPECT_EQ(data->GetRecordCount(), 3);
    EXPECT_EQ(data->GetRecNo(), 1);
    // The first gmNext after the start delivers record 1 rather than 2, although GetRecNo already
    // says 1. Three steps therefore succeed and the fourth reports the end, staying on record 3.
    EXPECT_EQ(data->Navigate(gmNext), grOK);
    EXPECT_EQ(data->GetFieldValue(QStringLiteral("Address")), QStringLiteral("0000 0000"));
    EXPECT_EQ(data->Navigate(gmNext), grOK);
    EXPECT_EQ(data->Navigate(gmNext), grOK);
    EXPECT_EQ(data->Navigate(gmNext), grEOF);
    EXPECT_EQ(data->GetRecNo(), 3);
    // Cells past the end are blank, not zeros that look like memory.
    EXPECT_EQ(data->GetFieldValue(QStringLiteral("7")), QStringLiteral("00"));
    EXPECT_EQ(data->GetFieldValue(QStringLiteral("8")), QString());
    data->Memory[0x20] = 'H';
    data->Memory[0x21] = 1;
    // The field reads above have cached this row, so the new characters would otherwise not
    // appear. The text is H, seven dots for the unprintable bytes, and eight blanks for the cells
    // past the end.
    data->InvalidateCache();
    EXPECT_EQ(data->GetFieldValue(QStringLiteral("Data")), QStringLiteral("H.......        "));
    EXPECT_EQ(data->Navigate(gmPrior), grOK);
    EXPECT_EQ(data->Navigate(gmPrior), grOK);
    EXPECT_EQ(data->Navigate(gmPrior), grBOF);
    // A record number past the end is clamped to the last row.
    data->SetRecNo(99);
    EXPECT_EQ(data->GetRecNo(), 3);
    data->Open();
    EXPECT_EQ(data->Fields().size(), 18u);
    EXPECT_EQ(data->Fields()[16].Name, QStringLiteral("F"));
    EXPECT_EQ(data->Fields()[17].Size, 33);
}

TEST(HexEditorDataSet, RelativeIndexesCountFromTheTopOfTheView) {
    TVectorDataSet data(64);
    // Cells are numbered from the top address while transfers count from zero: cell 0x23 is
    // element 3, and the row at 0x20 is read from element 0.
    data.SetTopAddress(0x20);
    data.SetDataLength(0x20);
    data.Memory[3] = 0x77; // the view's cell 0x23
    data.Open();
    EXPECT_EQ(data.GetCellValue(0x23), 0x77);
    EXPECT_EQ(data.Reads[0].First, 0);
    EXPECT_EQ(data.GetCellValue(0x10), 0); // before the view: nothing read
    EXPECT_EQ(data.Reads.size(), 1u);
}
