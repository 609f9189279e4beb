// Pin swaps made on the board brought back to the schematic: U1's pads on the fake PCB
// editor's board carry swap texts, the sheet's U1 is a component of an editor that takes
// change orders. Each swap becomes a "Move Pins To Different Nets" modification that moves
// the sheet's pin onto the net of the pin its pad took; executed, the swap texts are
// cleared on the board; a failed execution leaves them.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>

#include "atlasdesk/documents/DocumentPCB.h"
#include "atlasdesk/documents/DocumentULKO.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/fpga/PCBSchNetComparator.h"
#include "atlasdesk/fpga/PortPinMappings.h"
#include "atlasdesk/messages/MessagesManager.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/DesignBuilder.h"
#include "testing/EcoEditors.h"
#include "testing/FakeTrackwell.h"
#include "testing/ModelTestEnvironment.h"

using namespace atlasdesk;

namespace {

// U1 with the pins A1, B1 and C3 on the sheet, each on a net of its own (NET_A, NET_B,
// NET_C), and on the board with the pads given.
struct TSwappedBoard {
    testing_support::TFakeTrackwell Fake;
    testing_support::TModelTestEnvironment Env;
    testing_support::TDesignBuilder Design;
    ecotest::TEcoEditor Sch{QStringLiteral("SCH")};
    TSourceDocument& Sheet = Design.Sheet(QStringLiteral("Board.SchDoc"));
    TFullComponent& U1 =
        Design.FullComponent(Sheet, QStringLiteral("U1"), QStringLiteral("U1ID"), QString(),
                             {QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("C3")});
    std::unique_ptr<TDocumentPCB> Board;
    QStringList Shown;
    TDialogHook Previous = SetDialogHook([this](TDialogRequest& R) {
        Shown << R.Msg;
        return int32_t(mrOk);
    });

    TSwappedBoard() {
        Sheet.ObjectId = eIdDocumentSCH;
        // The change order's execution reports to the message list.
        Env.Workspace->MessagesManager = InterfacePtr<IMessagesManager>(new TMessagesManager);
        Design.NamedNet(Sheet, QStringLiteral("NET_A"), QStringLiteral("U1-A1"));
        Design.NamedNet(Sheet, QStringLiteral("NET_B"), QStringLiteral("U1-B1"));
        Design.NamedNet(Sheet, QStringLiteral("NET_C"), QStringLiteral("U1-C3"));
        Env.Client->Serve(QStringLiteral("PCB"), Fake.ServerModule());
        ecotest::OpenEcoDocument(*Env.Client, Sch, Sheet.FullPath(), QStringLiteral("SCH"));
    }
    ~TSwappedBoard() {
        SetDialogHook(Previous);
        if (Board) Board->ClearModel();
    }
    static QJsonObject Pad(const char* Name, const char* Net, const char* SwapText = "") {
        return QJsonObject{{"name", Name}, {"net", Net}, {"swapText", SwapText}};
    }
    // Opens the board with U1's pads and reads it.
    void OpenBoard(const QJsonArray& Pads) {
        const QString path = testing_support::MakeTempDir() + QStringLiteral("/Board.PcbDoc");
        ASSERT_TRUE(Fake.Loaded());
        ASSERT_NE(
            Fake.OpenBoard(path, QJsonObject{{"nets", QJsonArray{"NET_A", "NET_B", "NET_C"}},
                                             {"components", QJsonArray{QJsonObject{{"designator", "U1"},
                                                                                   {"uniqueId", "\\U1ID"},
                                                                                   {"pattern", "BGA"},
                                                                                   {"pads", Pads}}}}}),
            0u);
        Board = std::make_unique<TDocumentPCB>(&Design.Project(), path);
        Board->ReadModel();
        Board->BuildConnectivity();
        ASSERT_EQ(Board->Components.GetCount(), 1);
        Fake.ClearJournal();
    }
    TPart* BoardU1() const { return static_cast<TPart*>(Board->Components.GetItem(0)); }
    QStringList Performed() const { return Sch.Lines.filter(QStringLiteral(" Perform ")); }
};

// A1 and B1 swapped on the board: each pad took the other's connection.
QJsonArray SwappedPads() {
    return QJsonArray{TSwappedBoard::Pad("A1", "NET_B", "B1"), TSwappedBoard::Pad("B1", "NET_A", "A1"),
                      TSwappedBoard::Pad("C3", "NET_C")};
}

TEST(PCBSchNetComparator, SwapTextsMoveTheSchematicPinsToTheirNewNetsAndAreClearedOnTheBoard) {
    TSwappedBoard b;
    b.OpenBoard(SwappedPads());
    TPCBSchNetComparator comparator(&b.Design.Project());
    comparator.SetParts(b.BoardU1(), &b.U1);
    // Only asked: the swaps exist, nothing runs.
    EXPECT_TRUE(comparator.CheckPCBPinSwaps(true, false));
    EXPECT_EQ(b.Performed(), QStringList());
    EXPECT_EQ(comparator.ChangeManager->ModificationCount(), 0);

    EXPECT_EQ(comparator.ComparePCBPads(), 2);
    QStringList described;
    for (TModification* modification : comparator.ChangeManager->Modifications())
        described << modification->DescriptionLine().section(u'|', 2, 4);
    EXPECT_EQ(described, QStringList({"Move Pins To Different Nets|Modify|U1-A1 NET_A -> NET_B",
                                      "Move Pins To Different Nets|Modify|U1-B1 NET_B -> NET_A"}));
    comparator.ChangeManager->ClearChanges();

    EXPECT_TRUE(comparator.CheckPCBPinSwaps(true, true));
    // The sheet's editor moves each pin onto the net of the pin its pad took.
    EXPECT_EQ(b.Performed(), QStringList({"SCH Board.SchDoc DM_ChangeObject Perform kind 52 U1-A1|NET_B",
                                          "SCH Board.SchDoc DM_ChangeObject Perform kind 52 U1-B1|NET_A"}));
    EXPECT_EQ(b.Fake.Journal(QStringLiteral("SwapText")),
              QStringList({"SwapText U1-A1 ''", "SwapText U1-B1 ''"}));
    EXPECT_EQ(b.Shown, QStringList());
    // The board holds no swaps any more.
    TPCBSchNetComparator again(&b.Design.Project());
    again.SetParts(b.BoardU1(), &b.U1);
    EXPECT_FALSE(again.CheckPCBPinSwaps(true, true));
    EXPECT_EQ(b.Shown, QStringList({cNoChangesRequired}));
}

TEST(PCBSchNetComparator, EqualNetsGiveNoChangeAndAFailedExecutionKeepsTheSwapTexts) {
    {
        TSwappedBoard b;
        // A swap text naming the pad's own pin: its old and new nets are one.
        b.OpenBoard(QJsonArray{TSwappedBoard::Pad("A1", "NET_A", "A1"), TSwappedBoard::Pad("B1", "NET_B")});
        TPCBSchNetComparator comparator(&b.Design.Project());
        comparator.SetParts(b.BoardU1(), &b.U1);
        EXPECT_EQ(comparator.ComparePCBPads(), 0);
    }
    {
        TSwappedBoard b;
        b.Sch.Answers[QStringLiteral("DM_ChangeObject Perform")] = QStringLiteral("false");
        b.OpenBoard(SwappedPads());
        TPCBSchNetComparator comparator(&b.Design.Project());
        comparator.SetParts(b.BoardU1(), &b.U1);
        EXPECT_FALSE(comparator.CheckPCBPinSwaps(true, true));
        EXPECT_EQ(b.Fake.Journal(QStringLiteral("SwapText")), QStringList());
        EXPECT_EQ(comparator.ChangeManager->ModificationCount(), 0);
    }
}

TEST(PCBSchNetComparator, AGeneratedNetNameSwappedIsToldEvenWhenQuiet) {
    TSwappedBoard b;
    TNetItem* b1 = nullptr;
    for (int32_t i = 0; i < b.U1.Pins.GetCount(); ++i)
        if (auto* pin = static_cast<TNetItem*>(b.U1.Pins.GetItem(i)); pin->PinNumber == QLatin1String("B1"))
            b1 = pin;
    ASSERT_NE(b1, nullptr);
    b1->AddParameter(cGENERATED_NET_NAME, QStringLiteral("net_b"));
    b.OpenBoard(SwappedPads());
    EXPECT_TRUE(TPCBSchNetComparator::UpdateBoardSwaps(*b.Board, {&b.U1}, true));
    EXPECT_EQ(b.Shown, QStringList({cGeneratedNetNameSwapped}));
}

TEST(PCBSchNetComparator, UpdateFromPcbTellsNoChangesUnlessQuietAndLeavesOtherDocumentsAlone) {
    struct TCase {
        bool Quiet;
        QStringList Shown;
    } cases[] = {{false, {cNoChangesRequired}}, {true, {}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Quiet);
        TSwappedBoard b;
        b.OpenBoard(QJsonArray{TSwappedBoard::Pad("A1", "NET_A")});
        EXPECT_FALSE(TPCBSchNetComparator::UpdateBoardSwaps(*b.Board, {&b.U1}, c.Quiet));
        EXPECT_EQ(b.Shown, c.Shown);
    }
    // A board component without a partner of its unique id is skipped.
    {
        TSwappedBoard b;
        b.OpenBoard(SwappedPads());
        b.U1.UniqueIdName = QStringLiteral("OTHER");
        EXPECT_FALSE(TPCBSchNetComparator::UpdateBoardSwaps(*b.Board, {&b.U1}, true));
        EXPECT_EQ(b.Performed(), QStringList());
    }
    // A schematic document is no board: nothing happens, not even a compile.
    TSwappedBoard b;
    TPCBSchNetComparator::UpdateFromPCB(&b.Sheet, QStringLiteral("Quiet=False"));
    EXPECT_EQ(b.Shown, QStringList());
    EXPECT_EQ(b.Design.Project().FlattenedDocument(), nullptr);
    EXPECT_EQ(b.Sch.Lines, QStringList());
}

// The same board as an Ulko design of the Ulko board editor's stand-in (tests/System): its
// pins' swap records move the sheet's pins, and once executed the editor clears them.
TEST(PCBSchNetComparator, UlkoPinSwapsMoveTheSchematicPinsAndAreClearedInTheDesign) {
    TSwappedBoard b;
    const InterfacePtr<IServerModule> server =
        project_testing::StartSystemModule(QStringLiteral("ULKOPCB.so"), b.Env.Client.Get());
    ASSERT_NE(server, nullptr);
    b.Env.Client->ServeWhenStarted(QStringLiteral("ULKOPCB"), server.Get());
    const QString path =
        testing_support::WriteFile(testing_support::MakeTempDir() + QStringLiteral("/Board.pcb"),
                                   R"({"board": {"nets": ["NET_A", "NET_B", "NET_C"],
            "components": [{"refdes": "U1", "type": "FPGA", "pattern": "BGA", "uniqueIdPath": "\\U1ID",
              "pins": [{"number": 1, "designator": "A1", "net": 2, "swap": "B1"},
                       {"number": 2, "designator": "B1", "net": 1, "swap": "A1"},
                       {"number": 3, "designator": "C3", "net": 3}], "attributes": []}]}})");
    TDocumentULKO board(&b.Design.Project(), path);
    board.ReadModel();
    board.CompileModel();
    ASSERT_EQ(board.Components.GetCount(), 1);
    TPCBSchNetComparator comparator(&b.Design.Project());
    comparator.SetParts(static_cast<TPart*>(board.Components.GetItem(0)), &b.U1);
    EXPECT_EQ(comparator.CompareUlkoPins(board.GetUlkoDesign()), 2);
    QStringList described;
    for (TModification* modification : comparator.ChangeManager->Modifications())
        described << modification->DescriptionLine().section(u'|', 4, 4);
    EXPECT_EQ(described, QStringList({"U1-A1 NET_A -> NET_B", "U1-B1 NET_B -> NET_A"}));
    comparator.ChangeManager->ClearChanges();
    // A designator the design does not hold compares nothing.
    TPart& other = b.Design.Part(b.Sheet, QStringLiteral("U9"));
    comparator.SetParts(&other, &b.U1);
    EXPECT_EQ(comparator.CompareUlkoPins(board.GetUlkoDesign()), 0);

    EXPECT_TRUE(TPCBSchNetComparator::UpdateBoardSwaps(board, {&b.U1}, true));
    EXPECT_EQ(b.Performed().size(), 2);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("swap")) << "the editor holds no swaps any more";
    EXPECT_FALSE(TPCBSchNetComparator::UpdateBoardSwaps(board, {&b.U1}, false));
    EXPECT_EQ(b.Shown, QStringList({cNoChangesRequired}));
    board.ClearModel();
}

} // namespace
