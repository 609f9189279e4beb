// The memory data set over a fake processor's memory: sizing, rows and edits, transfers
// in and out of the peripheral region, Intel HEX, address texts and the way to the
// workspace's embedded tools.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>

#include "rtl/deviceforms/RT_KorvoMemDataSet.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "rtl/idl/WorkspaceToolInterfacesStubs.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/FakeProcessorDevice.h"
#include "testing/TestSupport.h"

using device_testing::TFakeMemorySpace;
using device_testing::TFakeProcessorDevice;
using TTransfer = TFakeMemorySpace::TTransfer;

namespace {

// The expected sizes follow from the width of an element: 16, 24 and 32 bits are split into 8-bit
// cells, while 4, 8 and 12 bits stay one cell each. At 24 bits, 1000 elements make 3000 cells, and
// a row takes 15 cells instead of 16 so that it holds five whole elements of three.
TEST(KorvoMemDataSetTest, LayoutFollowsTheMemorySpace) {
    struct TCase {
        int32_t Width;
        uint32_t WordBits, CellsPerElement, CellsPerRow;
    };
    const TCase cases[] = {{8, 8, 1, 16},  {12, 12, 1, 16}, {16, 8, 2, 16},
                           {24, 8, 3, 15}, {32, 8, 4, 16},  {4, 4, 1, 16}};
    for (const TCase& c : cases) {
        TFakeProcessorDevice device(QStringLiteral("Core"), QStringLiteral("MRW3000"));
        TFakeMemorySpace& space = device.AddSpace(QStringLiteral("Data"), c.Width, 1000);
        TKorvoMemDataSet data(nullptr, &space, &device);
        // The length counts cells; the elements stay those of the space.
        EXPECT_EQ(data.GetDataLength(), 1000 * int64_t(c.CellsPerElement)) << c.Width;
        EXPECT_EQ(data.BlockSize(), c.CellsPerElement) << c.Width;
        EXPECT_EQ(data.GetDataWidth(), uint32_t(c.Width));
        EXPECT_EQ(data.GetWordBits(), c.WordBits) << c.Width;
        EXPECT_EQ(data.GetCellsPerElement(), c.CellsPerElement) << c.Width;
        EXPECT_EQ(data.GetCellsPerRow(), c.CellsPerRow) << c.Width;
    }
}

// The device passed to the constructor and the device of the space are two separate inputs, and
// this test tells them apart.
TEST(KorvoMemDataSetTest, ByteOrderComesFromTheSpacesDevice) {
    TFakeProcessorDevice big(QStringLiteral("Big"), QStringLiteral("PPC405"));
    big.Little = false;
    TFakeMemorySpace& bigSpace = big.AddSpace(QStringLiteral("Data"), 32, 16);
    EXPECT_EQ(TKorvoMemDataSet(nullptr, &bigSpace, &big).GetEndian(), heBigEndian);
    TFakeProcessorDevice little(QStringLiteral("Little"), QStringLiteral("NIOS2"));
    TFakeMemorySpace& littleSpace = little.AddSpace(QStringLiteral("Data"), 32, 16);
    EXPECT_EQ(TKorvoMemDataSet(nullptr, &littleSpace, &little).GetEndian(), heLittleEndian);
    // A space without a device keeps the data set's own order.
    TFakeMemorySpace orphan(nullptr, 0, QStringLiteral("Loose"), 32, 16);
    // The constructor gets a big-endian device here, yet the result is little-endian: the order is
    // asked of the space's own device, not of the device argument.
    EXPECT_EQ(TKorvoMemDataSet(nullptr, &orphan, &big).GetEndian(), heLittleEndian);
    // An open needs both the device and the space; without them it stays closed.
    TKorvoMemDataSet closed(nullptr, &orphan, nullptr);
    closed.Open();
    EXPECT_FALSE(closed.Active());
}

// Forty elements at 16 per row give three rows, the last one half full. The 18 columns are the
// address, 16 cells and the characters, so cell n of a row sits in column n + 1.
TEST(KorvoMemDataSetTest, RowsShowAddressesCellsAndCharacters) {
    TFakeProcessorDevice device(QStringLiteral("Core"), QStringLiteral("MRW3000"));
    TFakeMemorySpace& space = device.AddSpace(QStringLiteral("Data"), 8, 40);
    space.Set(0, {'H', 'i', 0x00, 0x7F, 0x41});
    space.Set(0x20, {0xAB, 0xCD});
    TKorvoMemDataSet data(nullptr, &space, &device);
    // This only shifts the addresses that are shown. Row 2 starts at element 0x20 and reads 0001
    // 0020, while the transfers checked at the end still stay below 40.
    data.VisualTopAddress = 0x10000;
    data.Open();
    ASSERT_EQ(data.rowCount(), 3);
    ASSERT_EQ(data.columnCount(), 18);
    EXPECT_EQ(data.headerData(1, Qt::Horizontal).toString(), QStringLiteral("0"));
    EXPECT_EQ(data.headerData(16, Qt::Horizontal).toString(), QStringLiteral("F"));
    EXPECT_EQ(data.headerData(17, Qt::Horizontal).toString(), QStringLiteral("Data"));
    struct TCase {
        int Row, Column;
        QString Text;
    };
    // In the character column 0x00, 0x7F, 0xAB and 0xCD all become dots. Positions after the end
    // of the space become blanks instead, so row 2 ends in eight dots and eight spaces.
    const TCase cases[] = {
        {0, 0, QStringLiteral("0001 0000")},
        {0, 1, QStringLiteral("48")},
        {0, 3, QStringLiteral("00")},
        {0, 17, QStringLiteral("Hi..A...........")},
        {2, 0, QStringLiteral("0001 0020")},
        {2, 1, QStringLiteral("AB")},
        {2, 8, QStringLiteral("00")}, // element 0x27, the last one
        {2, 9, QString()},            // after the end of the space: nothing
        {2, 17, QStringLiteral("........        ")},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(data.data(data.index(c.Row, c.Column)).toString(), c.Text) << c.Row << "," << c.Column;
    // One transfer per row, each inside the space.
    for (const TTransfer& t : space.Transfers)
        EXPECT_LE(t.Address + t.Count, 40);
}

// With 32-bit elements and 8-bit cells, an edit has to merge one byte into the element and write
// the whole element back.
TEST(KorvoMemDataSetTest, EditsWriteOneElementAndShowWhatMemoryTook) {
    TFakeProcessorDevice device(QStringLiteral("Core"), QStringLiteral("MRW3000"));
    TFakeMemorySpace& space = device.AddSpace(QStringLiteral("Data"), 32, 8);
    space.Set(0, {0x11223344, 0x55667788});
    TKorvoMemDataSet data(nullptr, &space, &device);
    // Eight cells make two elements per row, so columns 1 to 4 belong to element 0 and columns 5
    // to 8 to element 1 in row 0. The 32 cells of the space then fill four rows.
    data.SetCellsPerRow(8);
    data.Open();
    ASSERT_EQ(data.rowCount(), 4);
    // The cells of an element, most significant first, whatever the byte order: the grid
    // turns them round for a little-endian view.
    EXPECT_EQ(data.data(data.index(0, 1)).toString(), QStringLiteral("11"));
    EXPECT_EQ(data.data(data.index(0, 4)).toString(), QStringLiteral("44"));
    QSignalSpy errors(&data, &TGXBaseDataset::DataError);
    struct TCase {
        int Row, Column;
        QString Text;
        bool Accepted;
        int64_t Element;
        uint32_t Value;
    };
    // The cases run in order on the same memory, so each expected value includes the edits before
    // it. Column 2 is the second most significant byte of element 0, which turns 0x11223344 into
    // 0x11AA3344; column 8 is the lowest byte of element 1.
    const TCase cases[] = {
        {0, 2, QStringLiteral("aa"), true, 0, 0x11AA3344},
        {0, 8, QStringLiteral("99"), true, 1, 0x55667799},
        {0, 5, QStringLiteral("55"), true, 1, 0x55667799},   // unchanged: nothing written
        {0, 3, QStringLiteral("1FF"), false, 0, 0x11AA3344}, // wider than a cell
        {0, 3, QStringLiteral("zz"), false, 0, 0x11AA3344},
        {0, 0, QStringLiteral("0000 0004"), false, 0, 0x11AA3344}, // the address is read-only
        {0, 17, QStringLiteral("abcd"), false, 0, 0x11AA3344},     // so are the characters
    };
    for (const TCase& c : cases) {
        // The list of transfers keeps growing over the cases, and reads are recorded in it too.
        // Only the difference in writes tells what this one edit did.
        const size_t writesBefore = size_t(std::count_if(space.Transfers.begin(), space.Transfers.end(),
                                                         [](const TTransfer& t) { return t.Write; }));
        EXPECT_EQ(data.setData(data.index(c.Row, c.Column), c.Text), c.Accepted) << c.Text.toStdString();
        EXPECT_EQ(space.Get(c.Element), c.Value) << c.Text.toStdString();
        const size_t writes = size_t(std::count_if(space.Transfers.begin(), space.Transfers.end(),
                                                   [](const TTransfer& t) { return t.Write; }));
        // The edit that changes nothing is recognised by its text, so another case that enters 55
        // and does change memory would be expected to write nothing.
        const bool changed = c.Accepted && c.Text != QLatin1String("55");
        EXPECT_EQ(writes - writesBefore, changed ? 1u : 0u) << c.Text.toStdString();
    }
    // The refused edit of the address column returns false without raising the signal.
    EXPECT_EQ(errors.count(), 2); // the two bad cell texts
    // Read-only memory: the cell shows what the memory holds after the write.
    space.ReadOnly = true;
    // The edit counts as accepted because its text is valid, even though the memory does not take
    // it. The cell must still read 11 afterwards, so its text has to come from memory and not from
    // what was typed.
    EXPECT_TRUE(data.setData(data.index(0, 1), QStringLiteral("00")));
    EXPECT_EQ(data.data(data.index(0, 1)).toString(), QStringLiteral("11"));
}

// The space holds 24 elements, but 64 are configured, which gives four rows of 16: row 0 is
// readable, row 1 only half inside, rows 2 and 3 wholly outside.
TEST(KorvoMemDataSetTest, ElementsPastTheEndOfTheSpaceAreErrorsNotData) {
    TFakeProcessorDevice device(QStringLiteral("Core"), QStringLiteral("MRW3000"));
    TFakeMemorySpace& space = device.AddSpace(QStringLiteral("Data"), 8, 24);
    space.Set(0, {1, 2, 3});
    TKorvoMemDataSet data(nullptr, &space, &device);
    data.SetDataLength(64); // a view configured longer than the space
    data.Open();
    ASSERT_EQ(data.rowCount(), 4);
    QSignalSpy errors(&data, &TGXBaseDataset::DataError);
    // Row 1 holds elements 16..31, of which 24..31 are not in the space: the row cannot be
    // read and shows nothing, rather than zeros that look like memory.
    struct TCase {
        int Row, Column;
        QVariant Shown;
    };
    // Column 1 of row 1 is element 16, which does exist, and column 9 is element 24, the first
    // that does not. Both are empty because a row is read as a whole or not at all.
    const TCase cases[] = {
        {0, 2, QStringLiteral("02")}, {0, 17, QStringLiteral("................")},
        {1, 1, QVariant()},           {1, 9, QVariant()},
        {1, 17, QVariant()},          {2, 1, QVariant()},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(data.data(data.index(c.Row, c.Column)), c.Shown) << c.Row << "," << c.Column;
    // The number of signals is left open, since reading several cells of a bad row may report more
    // than once. The first message must name the real size of the space.
    ASSERT_GE(errors.count(), 1);
    EXPECT_TRUE(errors.first().first().toString().contains(QLatin1String("holds 24 elements")))
        << errors.first().first().toString().toStdString();
    // Row 2 starts at element 32, so there is no element to merge the new cell into, and the edit
    // is refused.
    EXPECT_FALSE(data.setData(data.index(2, 1), QStringLiteral("12")));
    // The range check must come before the transfer: the space itself must not be asked for an
    // element past its end, not even by the failed reads.
    for (const TTransfer& t : space.Transfers)
        EXPECT_LE(t.Address + t.Count, 24);
    // The view shows the rows it can read and nothing for the others.
    QTableView view;
    view.setModel(&data);
    view.resize(700, 160);
    view.show();
    SaveScreenshot(view, QStringLiteral("KorvoMemDataSet_PastEnd"));
}

// The element transfers themselves, without rows around them.
class TTransferView : public TKorvoMemDataSet {
public:
    // The class adds no behaviour. It lets the test call ReadElements directly with a start and a
    // count, so the transfers recorded come from that one call.
    TTransferView(IMemorySpace* Space, IKorvoDevice* Device)
        : TKorvoMemDataSet(nullptr, Space, Device) {}
    using TKorvoMemDataSet::ReadElements;
};

// A block size limits transfers only from the start of the peripheral region on. Memory below it
// is read in one piece whatever the size, and a size of 0 turns the splitting off.
TEST(KorvoMemDataSetTest, PeripheralRegionIsTransferredInBlocks) {
    constexpr int64_t P = cPeripheralRegionStart;
    struct TCase {
        uint32_t BlockSize;
        int64_t First;
        uint32_t Count;
        std::vector<TTransfer> Expected;
    };
    // For 100 elements starting 16 below the region, block size 1 gives one transfer of 16 up to
    // the boundary, then 84 transfers of a single element each.
    std::vector<TTransfer> singles{{false, P - 16, 16}};
    for (int64_t a = P; a < P + 84; ++a)
        singles.push_back({false, a, 1});
    // With blocks of 4, ten elements from P + 8 are read as 4, 4 and a remainder of 2; the last
    // block is not padded. The same ten elements at 0x1000 stay one transfer.
    const TCase cases[] = {
        {0, P - 16, 100, {{false, P - 16, 100}}},
        {1, P - 16, 100, singles},
        {4, P + 8, 10, {{false, P + 8, 4}, {false, P + 12, 4}, {false, P + 16, 2}}},
        {4, 0x1000, 10, {{false, 0x1000, 10}}},
    };
    for (const TCase& c : cases) {
        TFakeProcessorDevice device(QStringLiteral("Core"), QStringLiteral("MRW3000"));
        // The space has to reach beyond the start of the peripheral region, because reads past its
        // end are refused before any transfer is made.
        TFakeMemorySpace& space = device.AddSpace(QStringLiteral("Bus"), 32, 0x100000000LL);
        TTransferView data(&space, &device);
        data.SetTransferBlockSize(c.BlockSize);
        // The first element passed in is expected to come back unchanged as the transfer address.
        data.AbsoluteIndexing = true;
        std::vector<uint32_t> values(c.Count, 0);
        data.ReadElements(values.data(), c.First, int32_t(c.Count));
        // Comparing whole vectors also fixes the order, which must go up by address without gaps
        // or overlaps.
        EXPECT_EQ(space.Transfers, c.Expected) << c.BlockSize << " " << c.First;
    }
}

TEST(KorvoMemDataSetTest, IntelHexRecordsKeepToTheirSegments) {
    TFakeProcessorDevice device(QStringLiteral("Core"), QStringLiteral("MRW3000"));
    TFakeMemorySpace& space = device.AddSpace(QStringLiteral("Data"), 8, 0x100);
    for (int i = 0; i < 0x100; ++i)
        space.Set(i, {uint32_t(i)});
    // First says where the bytes lie in the space and FileAddress where the file places them; the
    // two are independent. Records hold at most 32 bytes, and the empty text after the last line
    // break is dropped.
    auto save = [&](int64_t First, int64_t Bytes, int64_t FileAddress) {
        const QString file = testing_support::MakeTempDir() + QStringLiteral("/out.hex");
        EXPECT_TRUE(SaveMemoryAsIntelHex(&space, file, 32, First, Bytes, FileAddress));
        return QString::fromLatin1(testing_support::ReadFile(file))
            .split(QRegularExpression(QStringLiteral("\\r?\\n")), Qt::SkipEmptyParts);
    };
    // From 0x1FFE0, exactly 32 bytes fit before 0x20000 and the other 8 follow it. That gives an
    // extended address record, a data record, a second pair of these, and the end record.
    QStringList lines = save(0, 40, 0x1FFE0);
    ASSERT_EQ(lines.size(), 5);
    // The checksum is the two's complement of the byte sum: 02 + 04 + 01 is 07, which gives F9.
    EXPECT_EQ(lines[0], QStringLiteral(":020000040001F9"));
    EXPECT_TRUE(lines[1].startsWith(QLatin1String(":20FFE000000102"))) << lines[1].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral(":020000040002F8"));
    // The sum of the length 8 and the data bytes 0x20 to 0x27 is 0x124, so the checksum is 0x100 -
    // 0x24 = DC. The outer mask matters when the low byte of a sum is zero, where the result must
    // be 00 and not 100.
    EXPECT_EQ(
        lines[3],
        QStringLiteral(":080000002021222324252627") +
            QStringLiteral("%1")
                .arg((0x100 - ((8 + 0x20 + 0x21 + 0x22 + 0x23 + 0x24 + 0x25 + 0x26 + 0x27) & 0xFF)) & 0xFF, 2,
                     16, QLatin1Char('0'))
                .toUpper());
    EXPECT_EQ(lines[4], QStringLiteral(":00000001FF"));
    // Below the first boundary: no extended address before the first record.
    lines = save(0, 4, 0x100);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral(":0401000000010203F5"));
    // A record that would run over a boundary is cut there.
    lines = save(0, 32, 0xFFF0);
    // Sixteen bytes reach up to 0xFFFF. The rest starts a new record at offset 0000 of the next
    // segment, and its first data byte is 0x10, so nothing is lost or repeated at the cut.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(QLatin1String(":10FFF000"))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral(":020000040001F9"));
    EXPECT_TRUE(lines[2].startsWith(QLatin1String(":1000000010"))) << lines[2].toStdString();
    // No space, no file; a failed read writes no file either.
    const QString missing = testing_support::MakeTempDir() + QStringLiteral("/none.hex");
    EXPECT_FALSE(SaveMemoryAsIntelHex(nullptr, missing, 32, 0, 4, 0));
    // Elements 0xF0 to 0x12F run past the 0x100 in the space, so the read throws. Both failing
    // calls use the same path, and one check for the file covers them.
    EXPECT_ANY_THROW(SaveMemoryAsIntelHex(&space, missing, 32, 0xF0, 64, 0));
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(KorvoMemDataSetTest, AddressTexts) {
    struct TCase {
        const char* Text;
        bool Ok;
        int64_t Value;
    };
    // Plain digits are decimal, and hex needs 0x, 0X or $, so FF alone is refused. Underscores are
    // skipped, and k and m multiply by 1024 and 1048576, after a hex number too: 0x1k is 1 * 1024.
    const TCase cases[] = {
        {"1k", true, 1024},    {"0x1000", true, 4096},
        {"1_000", true, 1000}, {"2m", true, 2097152},
        {"2M", true, 2097152}, {"0X10", true, 16},
        {"$FF", true, 255},    {"0x1k", true, 1024},
        {"FF", false, 0},      {"", false, 0},
        {"0x", false, 0},      {"-5", false, 0},
        {"12ab", false, 0},    {"99999999999999999999", false, 0},
    };
    for (const TCase& c : cases) {
        // The -1 shows whether the output was touched: a refused text must leave the caller's
        // value as it was.
        int64_t value = -1;
        EXPECT_EQ(ParseAddressText(QString::fromLatin1(c.Text), value), c.Ok) << c.Text;
        EXPECT_EQ(value, c.Ok ? c.Value : -1) << c.Text;
        // This form returns 0 for a bad text, so its callers cannot tell that from a real address
        // 0.
        EXPECT_EQ(AddressTextToValue(QString::fromLatin1(c.Text)), c.Value) << c.Text;
    }
    EXPECT_EQ(AddressToText(0x1F), QStringLiteral("0x0000001F"));
}

// The memory views' way to the workspace's embedded tools: found only where a workspace runs
// and offers them; otherwise nil, and a service held from before is not kept.
TEST(KorvoMemDataSetTest, TheWorkspaceMemoryServiceIsTheWorkspacesEmbeddedTools) {
    // The override is global. The destructor removes it even when a failed ASSERT leaves the test
    // early, so later tests do not see this workspace.
    struct TOverride {
        explicit TOverride(const InterfacePtr<IWorkspace>& Workspace) {
            rt_workspace_testing::SetWorkspaceOverride(Workspace);
        }
        ~TOverride() { rt_workspace_testing::SetWorkspaceOverride(nullptr); }
    };
    using TToolsWorkspace = TInterfacedObject<IWorkspaceStub, IWorkspaceEmbeddedToolsStub>;
    const InterfacePtr<IWorkspace> offering(new TToolsWorkspace);
    const InterfacePtr<IWorkspace> plain(new TInterfacedObject<IWorkspaceStub>);
    InterfacePtr<IWorkspaceEmbeddedTools> service;
    {
        const TOverride running(offering);
        ASSERT_TRUE(GetWorkspaceMemoryService(service));
        InterfacePtr<IWorkspaceEmbeddedTools> expected;
        ASSERT_TRUE(Supports(offering, expected));
        EXPECT_EQ(service.Get(), expected.Get());
    }
    {
        // The service still holds the tools found in the block before, so an empty pointer
        // afterwards proves that the failed lookup cleared it.
        const TOverride running(plain);
        EXPECT_FALSE(GetWorkspaceMemoryService(service));
        EXPECT_FALSE(service);
    }
    // Filled again on purpose; otherwise the last check would pass on a pointer that was already
    // empty.
    ASSERT_TRUE(Supports(offering, service));
    rt_workspace_testing::ForgetWorkspaceBinding();
    EXPECT_FALSE(GetWorkspaceMemoryService(service)) << "no workspace plug-in runs in this test";
    EXPECT_FALSE(service);
}

} // namespace
