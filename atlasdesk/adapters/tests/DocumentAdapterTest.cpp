// A document as IDocument, its blankets as IBlanket and its text frames as ITextFrame.
#include <gtest/gtest.h>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/readers/SpatialBlanket.h"
#include "atlasdesk/readers/TextFrame.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "testing/DesignBuilder.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/ModelTreeRows.h"

using namespace atlasdesk;

namespace {

// Held unsigned, so the signed results of the Raw_ calls are cast to uint32_t before they are
// compared.
constexpr uint32_t cErrorResult = 0x8000FFFFu;

} // namespace

// Checks that the items of a document's lists come out as interfaces, and how those lists treat a
// bad index, which depends on whether the list was ever filled.
TEST(DocumentAdapter, ListsFollowTheDocumentIndexRules) {
    testing_support::TModelTestEnvironment env;
    testing_support::TDesignBuilder design;
    TSourceDocument& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    design.Pin(sheet, QStringLiteral("U1-1"), eElectricOutput);
    design.Pin(sheet, QStringLiteral("R1-2"), eElectricPassive);
    design.Item(sheet, eIdNetLabel, QStringLiteral("CLK"));
    // One wire joins both pins and the label, so the sheet has two parts, U1 and R1, and a single
    // net with two pins.
    design.Wire(sheet, QStringLiteral("U1-1 R1-2 CLK"));
    auto* frame = new TTextFrame(&sheet);
    frame->Text = QStringLiteral("Design note");
    sheet.TextFrames.Add(frame);

    InterfacePtr<IDocument> document = ModelObjectInterface<IDocument>(&sheet);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->DM_FileName(), QStringLiteral("Main.SchDoc"));
    EXPECT_EQ(document->DM_FullPath(), QStringLiteral("/design/Main.SchDoc"));

    // Items reach their own adapters.
    ASSERT_EQ(document->DM_PartCount(), 2);
    InterfacePtr<IPart> part = document->DM_Parts(0);
    ASSERT_TRUE(part);
    // Either designator will do, so the test does not depend on the order of the parts.
    EXPECT_TRUE(part->DM_PhysicalDesignator() == QStringLiteral("R1") ||
                part->DM_PhysicalDesignator() == QStringLiteral("U1"));
    ASSERT_EQ(document->DM_NetCount(), 1);
    InterfacePtr<INet> net = document->DM_Nets(0);
    ASSERT_TRUE(net);
    EXPECT_EQ(net->DM_PinCount(), 2);
    ASSERT_EQ(document->DM_TextFrameCount(), 1);
    EXPECT_EQ(document->DM_TextFrames(0)->DM_Text(), QStringLiteral("Design note"));

    // One past the end of a filled list is an error with a nil interface; a list never
    // filled answers nil with success.
    IPart* outPart = reinterpret_cast<IPart*>(1);
    // Two parts are in the list, so index 2 is the first past the end. The output starts as a
    // non-null value, which proves that the failing call sets it to nil.
    EXPECT_EQ(static_cast<uint32_t>(document->Raw_DM_Parts(2, &outPart)), cErrorResult);
    EXPECT_EQ(outPart, nullptr);
    ITextFrame* outFrame = reinterpret_cast<ITextFrame*>(1);
    // A negative index fails in the same way as one past the end.
    EXPECT_EQ(static_cast<uint32_t>(document->Raw_DM_TextFrames(-1, &outFrame)), cErrorResult);
    EXPECT_EQ(outFrame, nullptr);
    IRoom* outRoom = reinterpret_cast<IRoom*>(1);
    // The sheet never had a room, so even index 0 succeeds with nil. A caller therefore has to
    // check the interface as well as the status.
    EXPECT_EQ(static_cast<uint32_t>(document->Raw_DM_Rooms(0, &outRoom)), 0u);
    EXPECT_EQ(outRoom, nullptr);
    EXPECT_EQ(document->DM_RoomCount(), 0);
    ISheetSymbol* outSymbol = reinterpret_cast<ISheetSymbol*>(1);
    // This test gives the sheet no parent symbol either, yet the call fails: the parent symbols do
    // not follow the rule for lists never filled.
    EXPECT_EQ(static_cast<uint32_t>(document->Raw_DM_ParentSheetSymbols(0, &outSymbol)), cErrorResult);
    EXPECT_EQ(outSymbol, nullptr);

    // The document's own values.
    EXPECT_FALSE(document->DM_LogicalDocument());
    ASSERT_TRUE(document->DM_SignalManager());
    EXPECT_EQ(document->DM_SignalManager()->DM_SignalCount(), 0) << "nothing is built before a compile";
    // The style belongs to the project and is read on each call, so the change made to the project
    // on the next line shows through the interface already held.
    EXPECT_EQ(document->DM_ChannelRoomNamingStyle(), eChannelRoomNamingStyle_FlatNumericWithNames);
    design.Project().ChannelRoomNamingStyle = eChannelRoomNamingStyle_AlphaNamePath;
    EXPECT_EQ(document->DM_ChannelRoomNamingStyle(), eChannelRoomNamingStyle_AlphaNamePath);
    document->DM_SetDItemRevisionGUID(QStringLiteral("{REV}"));
    EXPECT_EQ(document->DM_GetDItemRevisionGUID(), QStringLiteral("{REV}"));
    // The setter writes straight into the model's field.
    EXPECT_EQ(sheet.DItemRevisionGUID, QStringLiteral("{REV}"));
    LongBool compiled = 0;
    EXPECT_EQ(static_cast<uint32_t>(document->Raw_DM_Compile(&compiled)), 0u) << "the document's project compiles";
    // True is answered as -1, with all bits set, so callers should test for nonzero and not
    // compare with 1.
    EXPECT_EQ(compiled, -1);
}

// Uses two documents of the same path and no project: a physical one linked to its logical one,
// and that logical one on its own.
TEST(DocumentAdapter, PhysicalAndFreeStandingDocuments) {
    testing_support::TModelTestEnvironment env;
    TSourceDocument logical(nullptr, QStringLiteral("/d/Sheet.SchDoc"));
    TDocumentFlattened physical(nullptr, QStringLiteral("/d/Sheet.SchDoc"));
    physical.IsPhysical = true;
    physical.LogicalDocument = &logical;
    physical.PhysicalInstanceName = QStringLiteral("U_Sheet1");
    physical.PhysicalDocumentParent = &logical;

    // A document kind without an adapter class of its own reaches the document's.
    InterfacePtr<IDocument> document = ModelObjectInterface<IDocument>(&physical);
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->DM_IsPhysicalDocument());
    EXPECT_EQ(document->DM_PhysicalRoomName(), QStringLiteral("U_Sheet1"))
        << "no room name: the instance name";
    // Once set, the room name takes the place of the instance name that was answered while it was
    // empty.
    physical.PhysicalRoomName = QStringLiteral("Room1");
    EXPECT_EQ(document->DM_PhysicalRoomName(), QStringLiteral("Room1"));
    EXPECT_EQ(document->DM_LogicalDocument()->DM_FullPath(), QStringLiteral("/d/Sheet.SchDoc"));
    // The descriptor is made of the instance name and the file name without its folder. It keeps
    // using the instance name although a room name is set by now.
    EXPECT_EQ(document->DM_LongDescriptorString(), QStringLiteral("U_Sheet1 (Sheet.SchDoc)"));

    // Without a project: no compile, no project, no naming style.
    InterfacePtr<IDocument> freeStanding = ModelObjectInterface<IDocument>(&logical);
    // A missing project is no error for a compile: the answer is 0 with success.
    EXPECT_EQ(freeStanding->DM_Compile(), 0);
    EXPECT_FALSE(freeStanding->DM_Project());
    TChannelRoomNamingStyle style{};
    // The naming style is the exception among these calls. Without a project there is no style to
    // answer, so the call fails, where the others give 0 or nil.
    EXPECT_EQ(static_cast<uint32_t>(freeStanding->Raw_DM_ChannelRoomNamingStyle(&style)), cErrorResult);
    EXPECT_FALSE(freeStanding->DM_CreateViolation(eError_MultipleNamesForNet, QStringLiteral("x")))
        << "no project keeps it";
}

TEST(DocumentAdapter, CreateViolationGivesNilForANoReportKind) {
    testing_support::TModelTestEnvironment env;
    testing_support::TDesignBuilder design;
    TSourceDocument& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    InterfacePtr<IDocument> document = ModelObjectInterface<IDocument>(&sheet);
    // The level is looked up by error kind in the project, so the two kinds below are set to
    // opposite outcomes.
    design.Project().ErrorLevels[eError_MultipleNamesForNet] = eErrorLevelNoReport;
    design.Project().ErrorLevels[eError_UnconnectedWire] = eErrorLevelError;

    IViolation* none = reinterpret_cast<IViolation*>(1);
    // Success with a nil interface: a kind that is not reported is no failure, so callers have to
    // check the result before using it.
    EXPECT_EQ(static_cast<uint32_t>(document->Raw_DM_CreateViolation(eError_MultipleNamesForNet,
                                                                     QStringLiteral("quiet"), &none)),
              0u);
    EXPECT_EQ(none, nullptr);

    InterfacePtr<IViolation> kept =
        document->DM_CreateViolation(eError_UnconnectedWire, QStringLiteral("Loose end"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->DM_ErrorKind(), eError_UnconnectedWire);
    // The level was not passed to the call; it comes from the project's entry for this kind.
    EXPECT_EQ(kept->DM_ErrorLevel(), eErrorLevelError);
    EXPECT_EQ(kept->DM_DetailString(), QStringLiteral("Loose end"));
    EXPECT_EQ(kept->DM_OwnerDocumentName(), QStringLiteral("Main.SchDoc"));

    // Not kept while a scrap compile runs.
    sheet.ScrapCompiling = true;
    // The same kind was kept a moment ago, so the scrap compile flag alone accounts for the nil
    // here.
    EXPECT_FALSE(document->DM_CreateViolation(eError_UnconnectedWire, QStringLiteral("Another")));
    sheet.ScrapCompiling = false;
}

// Lines and net items are each stored in three groups but read through one index, in the order
// bus, wire, harness.
TEST(DocumentAdapter, BlanketListsInConcatenationOrder) {
    testing_support::TModelTestEnvironment env;
    testing_support::TDesignBuilder design;
    TSourceDocument& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    // The sheet takes the blanket over: ClearModel() below frees it, so the test never deletes it.
    auto* blanket = new TSpatialBlanket(&sheet);
    sheet.Blankets.Add(blanket);
    // The blanket does not own its lines. They are kept here and have to outlive it.
    std::vector<std::unique_ptr<TSpatialLine>> lines;
    // The tag goes into LX, so each line can be recognised by its coordinate: 100 and up for bus
    // lines, 200 and up for wires, 300 and up for harness lines.
    const auto line = [&](int32_t Tag) {
        lines.push_back(std::make_unique<TSpatialLine>(&sheet));
        lines.back()->LX = Tag;
        return lines.back().get();
    };
    for (int32_t i = 0; i < 2; ++i)
        blanket->AddBusLine(line(100 + i));
    // Harness lines are added before the wires on purpose. If the blanket answered in the order of
    // adding, index 2 would give 300 instead of 200.
    for (int32_t i = 0; i < 3; ++i)
        blanket->AddHarnessLine(line(300 + i));
    for (int32_t i = 0; i < 4; ++i)
        blanket->AddWireLine(line(200 + i));
    blanket->AddBusItem(&design.Item(sheet, eIdNetLabel, QStringLiteral("D[0..7]")));
    // The harness item goes in before the wire item here too, and has to come out after it.
    blanket->AddHarnessItem(&design.Item(sheet, eIdPort, QStringLiteral("H1")));
    blanket->AddWireItem(&design.Item(sheet, eIdNetLabel, QStringLiteral("CLK")));
    blanket->AddSheetSymbol(&design.SheetSymbol(sheet, QStringLiteral("S1"), QStringLiteral("Sub.SchDoc")));

    InterfacePtr<IDocument> document = ModelObjectInterface<IDocument>(&sheet);
    ASSERT_EQ(document->DM_BlanketCount(), 1);
    InterfacePtr<IBlanket> iblanket = document->DM_Blankets(0);
    ASSERT_TRUE(iblanket);
    // Two bus lines, four wires and three harness lines make 9: indexes 0 and 1 are bus lines, 2
    // to 5 wires and 6 to 8 harness lines.
    ASSERT_EQ(iblanket->DM_LineCount(), 9);
    EXPECT_EQ(iblanket->DM_Lines(0)->DM_LX(), 100);
    EXPECT_EQ(iblanket->DM_Lines(2)->DM_LX(), 200) << "the first wire";
    EXPECT_EQ(iblanket->DM_Lines(5)->DM_LX(), 203);
    EXPECT_EQ(iblanket->DM_Lines(6)->DM_LX(), 300) << "the first harness line";
    EXPECT_EQ(iblanket->DM_Lines(8)->DM_LX(), 302);
    ILine* outLine = reinterpret_cast<ILine*>(1);
    // Index 9 is one past the end of a filled list, yet it gives nil with success, where the
    // document's parts and text frames would fail.
    EXPECT_EQ(static_cast<uint32_t>(iblanket->Raw_DM_Lines(9, &outLine)), 0u);
    EXPECT_EQ(outLine, nullptr);

    ASSERT_EQ(iblanket->DM_NetItemCount(), 3);
    EXPECT_EQ(iblanket->DM_NetItems(0)->DM_Id(), QStringLiteral("D[0..7]"));
    EXPECT_EQ(iblanket->DM_NetItems(1)->DM_Id(), QStringLiteral("CLK")) << "wire items before harness items";
    EXPECT_EQ(iblanket->DM_NetItems(2)->DM_Id(), QStringLiteral("H1"));
    EXPECT_FALSE(iblanket->DM_NetItems(3));

    ASSERT_EQ(iblanket->DM_SheetSymbolCount(), 1);
    EXPECT_EQ(iblanket->DM_SheetSymbols(0)->DM_LogicalDesignator(), QStringLiteral("S1"));
    ISheetSymbol* outSymbol = reinterpret_cast<ISheetSymbol*>(1);
    EXPECT_EQ(static_cast<uint32_t>(iblanket->Raw_DM_SheetSymbols(-1, &outSymbol)), 0u)
        << "unlike the document's lists";
    EXPECT_EQ(outSymbol, nullptr);

    // An empty blanket counts nothing.
    TSpatialBlanket empty(&sheet);
    // This blanket stands on the stack and is never added to the sheet, so the sheet does not free
    // it.
    EXPECT_EQ(ModelObjectInterface<IBlanket>(&empty)->DM_LineCount(), 0);
    EXPECT_FALSE(ModelObjectInterface<IBlanket>(&empty)->DM_Lines(0));

    // Once freed, the blanket's interface fails.
    sheet.ClearModel();
    design.ForgetModelOf(sheet);
    int32_t count = -1;
    // The interface was obtained before the model was cleared and is still held; it has to report
    // the freed blanket rather than read it.
    EXPECT_EQ(static_cast<uint32_t>(iblanket->Raw_DM_LineCount(&count)), cErrorResult);
    // Released after the blanket is gone, so it never pointed to freed lines.
    lines.clear();
}

TEST(SpatialBlanket, RectangleIsStoredOrderedAndInsideIsStrict) {
    TSpatialBlanket blanket(nullptr);
    // The corners come in with the larger X first. X is swapped to run from 0 to 50, while Y is in
    // order already and stays 10 to 40.
    blanket.SetRectangle(50, 10, 0, 40);
    EXPECT_EQ(std::tuple(blanket.X1, blanket.Y1, blanket.X2, blanket.Y2), std::tuple(0, 10, 50, 40));
    // A point on an edge or a corner is on the border and not inside; a point beyond is neither.
    // With X up to 50 and Y up to 40, (50, 40) is a corner, while (51, 25) and (25, 41) lie one
    // unit outside.
    struct {
        int32_t X, Y;
        bool Inside, OnBorder;
    } const cases[] = {
        {25, 25, true, false}, {0, 25, false, true},   {50, 40, false, true},
        {25, 10, false, true}, {51, 25, false, false}, {25, 41, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(blanket.IsInside(c.X, c.Y), c.Inside) << c.X << ',' << c.Y;
        EXPECT_EQ(blanket.IsOnBorder(c.X, c.Y), c.OnBorder) << c.X << ',' << c.Y;
    }
    // Both ends have to be strictly inside. Moving the second end from X 49 to 50 puts it on the
    // border, and the segment no longer counts.
    EXPECT_TRUE(blanket.IsSegmentInside(1, 11, 49, 39));
    EXPECT_FALSE(blanket.IsSegmentInside(1, 11, 50, 39));
}

TEST(TextFrame, ShowsOneRowPerLine) {
    TTextFrame frame(nullptr);
    EXPECT_EQ(frame.ObjectId, eIdTextFrame);
    EXPECT_EQ(frame.GetLongDescriptor(), QStringLiteral("Text Frame"));
    // Mixes CRLF and LF breaks with leading and trailing blanks and tabs. The break at the very
    // end must not open a fourth line.
    frame.Text = QStringLiteral("  First line \r\nSecond\n\tThird\t\n");
    // Starts with an old entry, to show that GetLines replaces the list instead of adding to it.
    QStringList lines{QStringLiteral("stale")};
    EXPECT_TRUE(frame.GetLines(lines));
    EXPECT_EQ(lines.size(), 3);

    const QStringList rows = testing_support::PropertyRows(frame);
    // Guards the slice below, which takes the last three rows because the frame may show other
    // properties before its lines.
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows.mid(rows.size() - 3),
              (QStringList{QStringLiteral("Line 1|First line"), QStringLiteral("Line 2|Second"),
                           QStringLiteral("Line 3|Third")}))
        << rows.join(u'\n').toStdString();

    frame.Text.clear();
    // An empty text still answers true, with no lines at all rather than one empty line.
    EXPECT_TRUE(frame.GetLines(lines));
    EXPECT_TRUE(lines.isEmpty());
}
