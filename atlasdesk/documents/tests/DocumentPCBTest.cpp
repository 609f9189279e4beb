// The PCB document read from the board the fake PCB editor holds open, its ECO placement
// checked against what the fake recorded, and the annotation sorter.
#include <gtest/gtest.h>

#include <algorithm>

#include <QFileInfo>
#include <QJsonArray>

#include "atlasdesk/documents/AnnotateSorter.h"
#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/DocumentPCB.h"
#include "atlasdesk/documents/ReaderPCB.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/messages/MessagesManager.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/pcb/RT_PCB.h"
#include "testing/NetListText.h"
#include "testing/DesignBuilder.h"
#include "testing/DialogAnswers.h"
#include "testing/EcoEditors.h"
#include "testing/FakeTrackwell.h"
#include "testing/ModelTestEnvironment.h"

using namespace atlasdesk;

namespace {

// A pad without a net name belongs to no net, as pad 3 of U1 on the full board.
QJsonObject Pad(const QString& Name, int X, int Y, const QString& Net = QString()) {
    return QJsonObject{{"name", Name}, {"x", X}, {"y", Y}, {"net", Net}};
}

// The extra values go in last and replace a default of the same key, so a test can override the
// pattern or the comment as well as add a rotation or a layer.
QJsonObject Component(const QString& Designator, const QJsonArray& Pads, const QJsonObject& More = {}) {
    QJsonObject c{{"designator", Designator}, {"pads", Pads}, {"pattern", "SOIC8"}, {"comment", "Part"}};
    for (auto i = More.begin(); i != More.end(); ++i)
        c.insert(i.key(), i.value());
    return c;
}

// One board with every kind the reader turns into model objects.
QJsonObject FullBoard() {
    // The origin is not zero, so each expected position must be the board position less 1000 in X
    // and 2000 in Y. The data also holds the awkward cases on purpose: pads out of order,
    // rotations beyond a full turn, a class member that is not on the board, and names that differ
    // only in case.
    return QJsonObject{
        {"origin", QJsonArray{1000, 2000}},
        {"nets", QJsonArray{"GND", "VCC", "USB_P", "USB_N", "D0"}},
        {"components",
         QJsonArray{
             Component("U1",
                       QJsonArray{Pad("2", 10000, 0, "GND"), Pad("1", 20000, 0, "VCC"), Pad("3", 30000, 0)},
                       {{"uniqueId", "\\ABCDEFGH\\IJKLMNOP"},
                        {"rotation", 450},
                        {"x", 5000},
                        {"y", 7000},
                        {"designatorAt", QJsonArray{100, 200}},
                        {"hierarchicalPath", "Top/Sheet"}}),
             Component("U2", QJsonArray{Pad("A1", 1000, 0), Pad("B1", 2000, 0)}, {{"rotation", -90}}),
             Component("U3", QJsonArray{Pad("2", 1000, 0), Pad("3", 2000, 0)}, {{"rotation", 360}}),
             Component("U4", QJsonArray{Pad("1", 1000, 0), Pad("A", 3000, 0)},
                       {{"rotation", 1000}, {"layer", 32}}),
             Component("LOGO", QJsonArray{}, {{"kind", 2}}),
         }},
        {"classes",
         QJsonArray{QJsonObject{{"name", "POWER"}, {"kind", 1}, {"members", QJsonArray{"U1", "u2", "X9"}}},
                    QJsonObject{{"name", "All Components"}, {"kind", 1}, {"super", true}},
                    QJsonObject{{"name", "DATA[7..0]"}, {"kind", 0}, {"members", QJsonArray{"D0"}}},
                    QJsonObject{{"name", "GND"}, {"kind", 0}, {"members", QJsonArray{"GND"}}},
                    QJsonObject{{"name", "Channels"}, {"kind", 5}, {"members", QJsonArray{"A.SchDoc"}}}}},
        {"rules",
         QJsonArray{QJsonObject{{"kind", 22},
                                {"name", "POWER"},
                                {"scope1", "incomponentclass('POWER')"},
                                {"rect", QJsonArray{1, 2, 3, 4}},
                                {"layer", 32}},
                    QJsonObject{{"kind", 1},
                                {"name", "Clearance"},
                                {"parameters", "Name=Clearance|Priority=1|Enabled=True|Comment=x|"
                                               "DefinedByLogicalDocument=true|Scope1Expression=InNet('GND')|"
                                               "UniqueId=ABC|Gap=10mil"}}}},
        {"pairs", QJsonArray{QJsonObject{{"name", "USB"}, {"positive", "USB_P"}, {"negative", "USB_N"}}}},
    };
}

// The cast is not checked, so T must be the type the list really holds.
template <class T> T* Item(TConnectiveList& List, int32_t I) {
    return static_cast<T*>(List.GetItem(I));
}

using testing_support::PartNamed;

} // namespace

// Connects the document under test to a fake PCB editor. A test describes a board as JSON, Open
// puts it into the editor and makes a document of the same path, and ReadModel then fills the
// document from the editor. The fake's journal shows what the document asked of the editor.
class PcbDocument : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Fake.Loaded());
        // The fake must be served under this name before a document looks for its board.
        Env.Client->Serve(QStringLiteral("PCB"), Fake.ServerModule());
        Path = testing_support::MakeTempDir() + QStringLiteral("/Board.PcbDoc");
    }
    // The model is cleared while the fake editor and the environment still exist. Document is null
    // in tests that make their own document, and those clear it themselves.
    void TearDown() override {
        if (Document) Document->ClearModel();
    }
    void Open(const QJsonObject& Board) {
        // A handle of 0 means that the board was not opened. Board and document must share Path,
        // for the document finds its board by it.
        ASSERT_NE(Fake.OpenBoard(Path, Board), 0u);
        Document = std::make_unique<TDocumentPCB>(nullptr, Path);
    }
    testing_support::TFakeTrackwell Fake;
    testing_support::TModelTestEnvironment Env;
    QString Path;
    std::unique_ptr<TDocumentPCB> Document;
};

TEST(PcbReader, APcbDocumentOfAProjectIsAPcbDocument) {
    const auto document = CreateDocumentOfKind(eIdDocumentPCB, nullptr, QStringLiteral("/p/Board.PcbDoc"));
    ASSERT_NE(dynamic_cast<TDocumentPCB*>(document.get()), nullptr);
    EXPECT_EQ(document->ObjectId, eIdDocumentPCB);
    // A document made from this one is again a TDocumentPCB and not just the base class.
    EXPECT_NE(dynamic_cast<TDocumentPCB*>(document->CreateSameKind().get()), nullptr);
}

TEST(PcbReader, RotationsComeIntoZeroTo360) {
    // Whole turns are added or taken off until the angle fits: 1000 - 720 = 280 and -450 + 720 =
    // 270. Both ends belong to the range, so 360 stays 360 and does not become 0.
    const std::pair<double, double> cases[] = {{450, 90},   {-90, 270}, {360, 360},
                                               {1000, 280}, {0, 0},     {-450, 270}};
    for (const auto& [in, out] : cases)
        EXPECT_DOUBLE_EQ(TReaderPCB::NormalizedRotation(in), out) << in;
}

TEST_F(PcbDocument, TheBoardsNetsComponentsClassesRulesRoomsAndPairsBecomeTheModel) {
    Open(FullBoard());
    // Reading errors show up as boxes, so the answers must be in place before ReadModel runs.
    testing_support::DialogAnswers answers(mrOk);
    Document->ReadModel();
    // The text after << is evaluated only when the check fails, so Asked[0] exists whenever it is
    // read.
    EXPECT_TRUE(answers.Asked.empty()) << answers.Asked[0].Msg.toStdString();
    TDocumentPCB& d = *Document;

    // Five nets of the board and the bus net of the DATA[7..0] class.
    ASSERT_EQ(d.Nets.GetCount(), 6);
    QStringList netNames;
    for (int32_t i = 0; i < d.Nets.GetCount(); ++i)
        netNames << Item<TNet>(d.Nets, i)->GetFullNetName();
    // A net class named like a bus adds a net of that name, while the class GND must not add a
    // second GND beside the board's own.
    EXPECT_TRUE(netNames.contains(QStringLiteral("DATA[7..0]"))) << netNames.join(u',').toStdString();
    EXPECT_FALSE(netNames.count(QStringLiteral("GND")) > 1) << "a plain net class makes no net";

    // The graphical component is no part.
    ASSERT_EQ(d.Parts.GetCount(), 4);
    TPart* u1 = PartNamed(d, QStringLiteral("U1"));
    ASSERT_NE(u1, nullptr);
    // The id is cut at its last backslash: what follows is the name, what comes before is the
    // path. The whole text is kept in SourceUniqueId.
    EXPECT_EQ(u1->UniqueIdName, QStringLiteral("IJKLMNOP"));
    EXPECT_EQ(u1->UniqueIdPath, QStringLiteral("\\ABCDEFGH"));
    EXPECT_EQ(u1->SourceUniqueId, QStringLiteral("\\ABCDEFGH\\IJKLMNOP"));
    EXPECT_EQ(u1->SourceHierarchicalPath, QStringLiteral("Top/Sheet"));
    EXPECT_EQ(u1->Comment, QStringLiteral("Part"));
    EXPECT_EQ(u1->Layer, QStringLiteral("Top"));
    EXPECT_DOUBLE_EQ(u1->Rotation, 90);
    // Positions are relative to the board's origin: 5000 - 1000 = 4000 and 7000 - 2000 = 5000. The
    // designator at 100 lands at -900, so negative positions are normal.
    EXPECT_EQ(u1->ReferenceLocationX, 4000);
    EXPECT_EQ(u1->ReferenceLocationY, 5000);
    EXPECT_EQ(u1->DesignatorLocationX, -900);
    // The pads lie at 10000, 20000 and 30000, so the centre is at 20000 before the origin is taken
    // off.
    EXPECT_EQ(u1->CenterLocationX, 20000 - 1000);
    ASSERT_NE(u1->GetCurrentImplementation(QStringLiteral("PCBLIB")), nullptr);
    ASSERT_EQ(u1->Pins.GetCount(), 3);
    int pinsInNets = 0;
    for (int32_t i = 0; i < u1->Pins.GetCount(); ++i)
        if (Item<TNetItem>(u1->Pins, i)->OwnerNetLogical) ++pinsInNets;
    // Pad 3 names no net; its pin is made all the same but has no logical net.
    EXPECT_EQ(pinsInNets, 2);
    EXPECT_EQ(PartNamed(d, QStringLiteral("U4"))->Layer, QStringLiteral("Bottom"));

    // First pins: 1 among 2, 1, 3; A1 before B1; the first when none is named so; the last
    // of 1 and A.
    const std::pair<const char*, int32_t> firstPins[] = {
        {"U1", 20000}, {"U2", 1000}, {"U3", 1000}, {"U4", 3000}};
    // The table holds board positions, so the origin's 1000 is taken off here as well.
    for (const auto& [designator, x] : firstPins)
        EXPECT_EQ(PartNamed(d, QLatin1String(designator))->FirstPinLocationX, x - 1000) << designator;
    const std::pair<const char*, double> rotations[] = {{"U2", 270}, {"U3", 360}, {"U4", 280}};
    for (const auto& [designator, rotation] : rotations)
        EXPECT_DOUBLE_EQ(PartNamed(d, QLatin1String(designator))->Rotation, rotation) << designator;

    // Classes: the super class is skipped; members not on the board are dropped.
    ASSERT_EQ(d.ComponentClasses.GetCount(), 1);
    auto* power = Item<TComponentClass>(d.ComponentClasses, 0);
    EXPECT_EQ(power->Name, QStringLiteral("POWER"));
    // X9 is dropped because the board has no such component. "u2" is found as U2 whatever its
    // case, and the class keeps the spelling it was given.
    EXPECT_EQ(power->MemberNames, (QStringList{"U1", "u2"}));
    // DATA[7..0] and GND are both kept as classes; that the first also made a bus net does not
    // take it out of this list.
    ASSERT_EQ(d.NetClasses.GetCount(), 2);
    ASSERT_EQ(d.ChannelClasses.GetCount(), 1);
    // The member is a sheet name that matches no net or component of the board, and it is kept
    // nevertheless.
    EXPECT_EQ(Item<TChannelClass>(d.ChannelClasses, 0)->GetMemberCount(), 1);

    // The room of the class is linked to it whatever the case of its scope.
    ASSERT_EQ(d.Rooms.GetCount(), 1);
    // This room comes from one of the board's two rules, which is why only one rule is left in
    // Rules below.
    auto* room = Item<TRoom>(d.Rooms, 0);
    EXPECT_EQ(room->RoomName, QStringLiteral("POWER"));
    EXPECT_EQ(room->HY, 4);
    EXPECT_EQ(room->Layer, 32);
    // The class points to the very room object of d.Rooms, not to a copy.
    EXPECT_EQ(power->Room, room);

    ASSERT_EQ(d.Rules.GetCount(), 1);
    auto* rule = Item<TLogicalRule>(d.Rules, 0);
    EXPECT_TRUE(rule->DefinedByLogicalDocument) << "true in lower case";
    EXPECT_EQ(rule->RuleName, QStringLiteral("Clearance"));
    EXPECT_EQ(rule->UniqueId, QStringLiteral("ABC"));
    EXPECT_EQ(rule->Scope1Expression, QStringLiteral("InNet('GND')"));
    // The parameter text gives no second scope, so it falls back to "All".
    EXPECT_EQ(rule->Scope2Expression, QStringLiteral("All"));
    // Parameters with a meaning of their own, such as Name, Priority and UniqueId, are taken out
    // of the text; only what is left over stays in Attributes.
    EXPECT_EQ(rule->Attributes, QStringLiteral("Gap=10mil"));

    ASSERT_EQ(d.DifferentialPairs.GetCount(), 1);
    auto* pair = Item<TDifferentialPair>(d.DifferentialPairs, 0);
    EXPECT_EQ(pair->Name, QStringLiteral("USB"));
    EXPECT_EQ(pair->MemberNames, (QStringList{"USB_P", "USB_N"}));
    EXPECT_EQ(Fake.OpenIterators(), 0) << "every iterator is given back";

    // The model's compile steps run over what was read.
    d.BuildConnectivity();
    // Each of the four parts has its own designator, so at least four components must come out.
    EXPECT_GE(d.Components.GetCount(), 4);
}

TEST_F(PcbDocument, NetsHeldOutOfNameOrderReachTheNetListInItsOwnOrder) {
    // Numbers by value, letters of both cases, bus-like names and one name twice.
    const QStringList names{"N10", "n2", "D[3..0]", "N1", "A0", "d1", "N01", "", "N2", "a 1", "N10", "B"};
    QJsonArray pads;
    // Pad i + 1 goes to net i, so every net, also the one without a name, has a pad that must find
    // it again.
    for (int i = 0; i < names.size(); ++i)
        pads << Pad(QString::number(i + 1), i * 1000, 0, names[i]);
    Open(QJsonObject{{"nets", QJsonArray::fromStringList(names)},
                     {"components", QJsonArray{Component("U1", pads)}}});
    Document->ReadModel();
    ASSERT_EQ(Document->Nets.GetCount(), names.size());
    QStringList read;
    for (int32_t i = 0; i < Document->Nets.GetCount(); ++i) {
        read << Item<TNet>(Document->Nets, i)->GetFullNetName();
        if (i > 0) {
            // Neighbours may compare as equal because N10 occurs twice, hence "at most 0" and not
            // "below 0".
            EXPECT_LE(CompareNetOrder(Document->Nets.GetItem(i - 1), Document->Nets.GetItem(i)), 0) << i;
        }
    }
    QStringList expected = names;
    // Both lists are put into the same plain order, so this compares only their contents: no net
    // is lost, and the two N10 are not merged into one.
    std::sort(expected.begin(), expected.end());
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, expected);
    // Every pad found its net by the editor's handle.
    TPart* u1 = PartNamed(*Document, QStringLiteral("U1"));
    ASSERT_NE(u1, nullptr);
    for (int32_t i = 0; i < u1->Pins.GetCount(); ++i)
        EXPECT_NE(Item<TNetItem>(u1->Pins, i)->OwnerNetLogical, nullptr) << i;
}

TEST_F(PcbDocument, ComponentsInOrOutOfDesignatorOrderBecomePartsInDesignatorOrder) {
    // Held in order, and out of it: numbers by value, letters of either case.
    const QStringList orders[] = {{"C1", "R2", "u3", "U10"}, {"U10", "u3", "C1", "R2"}};
    // The folder is taken once, before the loop starts to change Path.
    const QString folder = QFileInfo(Path).path();
    int board = 0;
    for (const QStringList& designators : orders) {
        QJsonArray components;
        for (const QString& designator : designators)
            components << Component(designator, QJsonArray{Pad("1", 0, 0, "A"), Pad("2", 1000, 0, "B")});
        // Each pass gets its own file. Path must be set before Open, which uses it for the board
        // and for the document.
        Path = folder + QStringLiteral("/Board%1.PcbDoc").arg(++board);
        Open(QJsonObject{{"nets", QJsonArray{"A", "B"}}, {"components", components}});
        Document->ReadModel();
        QStringList read;
        for (int32_t i = 0; i < Document->Parts.GetCount(); ++i)
            read << Item<TPart>(Document->Parts, i)->LogicalDesignator;
        // Both orders must give the same result: u3 comes before U10 because 3 is less than 10 and
        // the case of the letter does not count.
        EXPECT_EQ(read, (QStringList{"C1", "R2", "u3", "U10"})) << qPrintable(designators.join(u' '));
        // Each net holds its label and the pin of every part that is on it.
        ASSERT_EQ(Document->Nets.GetCount(), 2);
        for (int32_t i = 0; i < 2; ++i) {
            const TNet* net = Item<TNet>(Document->Nets, i);
            // One label and one pin for each of the four parts make five items.
            ASSERT_EQ(net->AllNetItems.size(), size_t(1 + designators.size())) << qPrintable(designators.join(u' '));
            EXPECT_EQ(net->AllNetItems[0]->ObjectId, eIdNetLabel);
            // Item 0 is the label, so the pins start at 1. Net 0 is A, which every part reaches
            // with pad 1, and net 1 is B, reached with pad 2.
            for (size_t k = 1; k < net->AllNetItems.size(); ++k)
                EXPECT_EQ(net->AllNetItems[k]->PinNumber, i == 0 ? QStringLiteral("1") : QStringLiteral("2"));
        }
        // The model is cleared before Open replaces the document. TearDown clears the last one a
        // second time, so ClearModel must cope with an empty model.
        Document->ClearModel();
    }
}

TEST_F(PcbDocument, ABoardTheEditorDoesNotHoldOpenIsReportedAndGivesNoObjects) {
    // No board is opened here, only the document is made, so the editor knows nothing under this
    // path.
    Document = std::make_unique<TDocumentPCB>(nullptr, Path);
    testing_support::DialogAnswers answers(mrOk);
    EXPECT_FALSE(Document->DocumentIsLoaded());
    Document->ReadModel();
    ASSERT_EQ(answers.Asked.size(), 1u);
    // The box names the file without its folder.
    EXPECT_EQ(answers.Asked[0].Msg, QStringLiteral("Document not loaded:Board.PcbDoc"));
    EXPECT_EQ(Document->Nets.GetCount(), 0);
    EXPECT_EQ(Document->Parts.GetCount(), 0);
}

TEST_F(PcbDocument, APadOrPairWithoutItsInterfaceLeavesTheDocumentEmpty) {
    for (const char* broken : {"pad", "pair"}) {
        // Each pass starts from a new board, so the fault of the first pass is not carried into
        // the second.
        QJsonObject board = FullBoard();
        if (QLatin1String(broken) == QLatin1String("pad")) {
            QJsonArray components = board["components"].toArray();
            QJsonObject u3 = components[2].toObject();
            QJsonArray pads = u3["pads"].toArray();
            QJsonObject pad = pads[0].toObject();
            pad["noInterface"] = true;
            // Qt's JSON values are copies. The changed pad must be written back into its array,
            // that into the component, and so on up to the board, or the change would be lost.
            pads[0] = pad;
            u3["pads"] = pads;
            components[2] = u3;
            board["components"] = components;
        } else {
            board["pairs"] = QJsonArray{QJsonObject{{"name", "USB"}, {"noInterface", true}}};
        }
        // Both passes use the same Path, so the board of the first is closed before the next is
        // opened there.
        Fake.Close();
        Open(board);
        testing_support::DialogAnswers answers(mrOk);
        Document->ReadModel();
        ASSERT_EQ(answers.Asked.size(), 1u) << broken;
        EXPECT_TRUE(answers.Asked[0].Msg.contains(QLatin1String(QLatin1String(broken) == QLatin1String("pad")
                                                                    ? "Assertion failure"
                                                                    : "Invalid PCB Differential Pair")))
            << answers.Asked[0].Msg.toStdString();
        // One broken pad or pair empties the whole document: neither nets, parts and classes nor
        // the net items it owns stay behind as a half-read model.
        EXPECT_EQ(Document->Nets.GetCount(), 0) << broken;
        EXPECT_EQ(Document->Parts.GetCount(), 0) << broken;
        EXPECT_EQ(Document->ComponentClasses.GetCount(), 0) << broken;
        EXPECT_TRUE(Document->OwnedNetItems.empty()) << broken;
    }
}

TEST_F(PcbDocument, TwoPartsWhoseUniqueIdsDifferInCaseAreOneViolation) {
    ASSERT_NE(
        Fake.OpenBoard(
            Path, QJsonObject{{"components", QJsonArray{Component("U1", {}, {{"uniqueId", "\\S\\ABC"}}),
                                                        Component("U2", {}, {{"uniqueId", "\\s\\abc"}}),
                                                        Component("U3", {}, {{"uniqueId", "\\S\\XYZ"}})}}}),
        0u);
    // This document needs a project, because violations are collected by the project's manager. It
    // is therefore made here rather than by Open, and after the design so that the design outlives
    // it.
    testing_support::TDesignBuilder design;
    TDocumentPCB document(&design.Project(), Path);
    document.ReadModel();
    ASSERT_EQ(document.Parts.GetCount(), 3);
    document.CheckDuplicateUniqueIds();
    int found = 0;
    for (int32_t i = 0; i < design.Project().ViolationManager()->GetCount(); ++i)
        found += design.Project().ViolationManager()->GetViolation(i)->ErrorKind == eError_DuplicateUniqueIDs;
    EXPECT_EQ(found, 1);
    // The fixture's Document is null in this test, so TearDown would not clear this one.
    document.ClearModel();
}

// ---------------------------------------------------------------- ECO placement

namespace {

// A schematic sheet with full components placed on it, as an ECO hands them over.
struct TSheetComponents {
    explicit TSheetComponents(const QString& Path)
        : Sheet(std::make_unique<TSourceDocument>(nullptr, Path)) {}
    // The part belongs to the sheet but the full component to Owner, the board document. SubParts
    // gets a plain pointer, while Parts owns the part. The returned pointer stays valid when more
    // are added, since a growing vector moves only the unique_ptrs and not the objects.
    TFullComponent* Add(TSourceDocument& Owner, const QString& Designator, int32_t X, int32_t Y) {
        auto part = std::make_unique<TPart>(Sheet.get(), Designator);
        part->DesignatorLocationX = X;
        part->DesignatorLocationY = Y;
        auto full = std::make_unique<TFullComponent>(&Owner);
        full->LogicalDesignator = Designator;
        full->DesignatorLocationX = X;
        full->DesignatorLocationY = Y;
        full->SubParts.Add(part.get());
        Parts.push_back(std::move(part));
        Components.push_back(std::move(full));
        return Components.back().get();
    }
    std::unique_ptr<TSourceDocument> Sheet;
    std::vector<std::unique_ptr<TPart>> Parts;
    // Declared last and so destroyed first: the components go before the parts they point to, and
    // the parts before their sheet.
    std::vector<std::unique_ptr<TFullComponent>> Components;
};

// Makes U1 up to the given number, each 3000000 wide and 1000000 high; 0 gives a board without
// components. The room is named "power" and the class "POWER", so finding one from the other must
// ignore case. Keys in More, such as an outline, are added to the board or replace what is there.
QJsonObject EcoBoard(int Components, const QJsonObject& More = {}) {
    QJsonArray list;
    for (int i = 1; i <= Components; ++i)
        list << Component(QStringLiteral("U%1").arg(i), {},
                          {{"size", QJsonArray{3000000, 1000000}}, {"textRotation", 0}, {"nameOn", true}});
    QJsonObject board{
        {"components", list},
        {"classes", QJsonArray{QJsonObject{{"name", "POWER"}, {"kind", 1}, {"members", QJsonArray{"U1"}}}}},
        {"rules",
         QJsonArray{QJsonObject{{"kind", 22}, {"name", "power"}, {"rect", QJsonArray{0, 0, 1, 1}}}}}};
    for (auto i = More.begin(); i != More.end(); ++i)
        board.insert(i.key(), i.value());
    return board;
}

} // namespace

TEST(PcbDocumentSnapping, SnapsToTheGridBelowAndAbove) {
    const struct {
        // Down means towards the smaller number and not towards zero, so -12345 goes down to
        // -20000 and up to -10000. A value already on the grid stays in both directions. Grids of
        // 1 and 0 leave the value alone, so 0 must not be divided by.
        int32_t Value, Grid, Down, Up;
    } cases[] = {{12345, 10000, 10000, 20000},
                 {-12345, 10000, -20000, -10000},
                 {20000, 10000, 20000, 20000},
                 {12345, 1, 12345, 12345},
                 {12345, 0, 12345, 12345}};
    for (const auto& c : cases) {
        EXPECT_EQ(TDocumentPCB::SnapDown(c.Value, c.Grid), c.Down) << c.Value << " on " << c.Grid;
        EXPECT_EQ(TDocumentPCB::SnapUp(c.Value, c.Grid), c.Up) << c.Value << " on " << c.Grid;
    }
}

TEST_F(PcbDocument, AnEcosComponentsArePlacedRightOfTheBoardAndTheirRoomFitted) {
    Open(EcoBoard(1));
    // The board is made available in the editor before the ECO begins.
    ASSERT_TRUE(Document->EnsureOpenInEditor());
    TSheetComponents sheet(QStringLiteral("/p/A.SchDoc"));
    TFullComponent* u1 = sheet.Add(*Document, QStringLiteral("U1"), 0, 0);
    TRoom room(Document.get());
    // The board's own room is spelled "power"; the ECO must find it all the same.
    room.RoomName = QStringLiteral("POWER");

    testing_support::DialogAnswers answers(mrOk);
    Document->BeginEco();
    Document->AddObjectByEco(eECO_PerformAction, u1);
    Document->AddObjectByEco(eECO_PerformAction, &room);
    // AddObjectByEco collects the objects and EndEco does the placing, so clearing the journal
    // here leaves only the lines of the placement.
    Fake.ClearJournal();
    Document->EndEco();
    EXPECT_TRUE(answers.Asked.empty());

    // The part, 300 x 100 mil, is turned upright; its designator keeps its rotation.
    const QStringList texts = Fake.Journal(QStringLiteral("QueryText 2 U1"));
    ASSERT_FALSE(texts.isEmpty());
    // The journal may hold several lines for one object; the last one shows the state it ends in.
    EXPECT_EQ(texts.last(), QStringLiteral("QueryText 2 U1 Rotation=0"));
    // No outline and no keep-out: the cursor starts at (110500000, 10000000). The turned
    // part is 1000000 wide and 3000000 high about its reference point; its cell adds
    // 50000 a side and 500000, so its top lands 3600000 above the cursor.
    const QStringList moves = Fake.Journal(QStringLiteral("QueryComponent 2 U1"));
    ASSERT_FALSE(moves.isEmpty());
    // In X the left edge at 110500000 plus half the width, 500000, gives 111000000. In Y the top
    // at 13600000 less half the height, 1500000, gives 12100000. The room below follows from the
    // same edges: 110500000 - 50000 = 110450000 on the left and 13600000 + 50000 = 13650000 at the
    // top.
    EXPECT_TRUE(
        moves.last().startsWith(QStringLiteral("QueryComponent 2 U1 X=111000000 Y=12100000 Rotation=90")))
        << moves.last().toStdString();
    EXPECT_TRUE(Fake.Journal().contains(QStringLiteral("BeginModify U1")));
    // The room is fitted around the part with 50000 to spare.
    EXPECT_EQ(
        Fake.Journal(QStringLiteral("QueryRuleConfinementConstraint 0")),
        QStringList{"QueryRuleConfinementConstraint 0 power 110450000 10550000 111550000 13650000 Layer=1"});

    // The ECO's rooms and components went with it: the next ECO refits no room.
    for (int eco = 0; eco < 2; ++eco) {
        // These ECOs bring the component but no room. Were the first ECO's room still remembered,
        // the journal would show it being fitted again.
        Document->BeginEco();
        Document->AddObjectByEco(eECO_PerformAction, u1);
        Fake.ClearJournal();
        Document->EndEco();
        EXPECT_TRUE(Fake.Journal(QStringLiteral("QueryRuleConfinementConstraint")).isEmpty()) << eco;
        EXPECT_TRUE(Document->BoardComponents.empty());
        EXPECT_TRUE(Document->AddedRooms.isEmpty());
    }
}

// A change order executed on the board: its editor gets the order's calls, and the
// component it added is placed as above.
TEST_F(PcbDocument, AComponentAChangeOrderAddsIsPlacedOnTheBoard) {
    Open(EcoBoard(1));
    ASSERT_TRUE(Document->EnsureOpenInEditor());
    TSheetComponents sheet(QStringLiteral("/p/A.SchDoc"));
    TFullComponent* u1 = sheet.Add(*Document, QStringLiteral("U1"), 0, 0);
    Env.Workspace->MessagesManager = InterfacePtr<IMessagesManager>(new TMessagesManager);
    ecotest::TEcoEditor editor(QStringLiteral("PCB"));
    // The recording editor is opened on the board's path, so the calls for this document reach it.
    ecotest::OpenEcoDocument(*Env.Client, editor, Path, QStringLiteral("PCB"));
    TChangeManager manager;
    manager.AddObjectModification(Document.get(), u1);
    testing_support::DialogAnswers answers(mrOk);
    EXPECT_TRUE(manager.ExecuteAll());
    EXPECT_TRUE(answers.Asked.empty());
    // The component passes through check, validate and perform in this order, between one begin
    // and one end.
    EXPECT_EQ(editor.Lines, QStringList({"PCB Board.PcbDoc DM_Begin", "PCB Board.PcbDoc DM_AddObject Check U1",
                                         "PCB Board.PcbDoc DM_AddObject Validate U1",
                                         "PCB Board.PcbDoc DM_AddObject Perform U1", "PCB Board.PcbDoc DM_End"}));
    const QStringList moves = Fake.Journal(QStringLiteral("QueryComponent 2 U1"));
    ASSERT_FALSE(moves.isEmpty()) << "placed";
    // The same position as in the test above, here reached through the change manager and not by
    // direct calls.
    EXPECT_TRUE(moves.last().startsWith(QStringLiteral("QueryComponent 2 U1 X=111000000 Y=12100000")))
        << moves.last().toStdString();
    EXPECT_TRUE(Document->AddedComponents.empty()) << "the order's components went with it";
}

TEST_F(PcbDocument, PlacementSnapsToTheBoardsGridBesideItsOutline) {
    Open(EcoBoard(
        2, {{"outline", QJsonArray{0, 0, 50000000, 40000000}}, {"placementGrid", QJsonArray{10000, 10000}}}));
    ASSERT_TRUE(Document->EnsureOpenInEditor());
    TSheetComponents sheet(QStringLiteral("/p/A.SchDoc"));
    // Across then up: U2 lies lower on the sheet, so it comes first.
    TFullComponent* u1 = sheet.Add(*Document, QStringLiteral("U1"), 0, 500);
    TFullComponent* u2 = sheet.Add(*Document, QStringLiteral("U2"), 0, 100);
    Document->BeginEco();
    // The grid is already known after BeginEco, before any object is added.
    EXPECT_EQ(Document->PlacementGridX, 10000);
    Document->AddObjectByEco(eECO_PerformAction, u1);
    Document->AddObjectByEco(eECO_PerformAction, u2);
    Fake.ClearJournal();
    Document->EndEco();
    // The prefix ends in "X=" so that only lines which give a position are picked.
    const QStringList u1Moves = Fake.Journal(QStringLiteral("QueryComponent 2 U1 X="));
    const QStringList u2Moves = Fake.Journal(QStringLiteral("QueryComponent 2 U2 X="));
    ASSERT_FALSE(u1Moves.isEmpty());
    ASSERT_FALSE(u2Moves.isEmpty());
    // The blank after the number keeps a longer number with the same first digits from matching.
    EXPECT_TRUE(u2Moves.last().startsWith(QStringLiteral("QueryComponent 2 U2 X=51000000 ")))
        << u2Moves.last().toStdString();
    // U1 follows U2 to the right: its width and 500000 further.
    EXPECT_TRUE(u1Moves.last().startsWith(QStringLiteral("QueryComponent 2 U1 X=52500000 ")))
        << u1Moves.last().toStdString();
}

TEST_F(PcbDocument, ComponentsMissingFromTheBoardAreListedUpToNineAndNothingMoves) {
    // One count on each side of the limit: 5 missing components are listed by name, 12 are only
    // counted.
    for (int missing : {5, 12}) {
        Fake.Close();
        Open(EcoBoard(0));
        ASSERT_TRUE(Document->EnsureOpenInEditor());
        TSheetComponents sheet(QStringLiteral("/p/A.SchDoc"));
        Document->BeginEco();
        for (int i = 1; i <= missing; ++i)
            Document->AddObjectByEco(eECO_PerformAction,
                                     sheet.Add(*Document, QStringLiteral("R%1").arg(i), 0, 0));
        testing_support::DialogAnswers answers(mrOk);
        Fake.ClearJournal();
        Document->EndEco();
        ASSERT_EQ(answers.Asked.size(), 1u);
        // The message uses carriage returns between its lines, and empty lines are skipped before
        // counting.
        const QStringList lines = answers.Asked[0].Msg.split(u'\r', Qt::SkipEmptyParts);
        EXPECT_EQ(lines.value(0), QStringLiteral("Failed To Add %1 Components").arg(missing));
        // Five missing give the heading and five names, six lines; twelve give the heading alone.
        EXPECT_EQ(lines.size(), missing < 10 ? missing + 1 : 1) << missing;
        // No component is even asked for, so nothing on the board can have moved.
        EXPECT_TRUE(Fake.Journal(QStringLiteral("QueryComponent 2")).isEmpty());
    }
}

// ---------------------------------------------------------------- annotation order

TEST(AnnotateSorter, OrdersByColumnsOrRowsAndByZones) {
    TSourceDocument sheet(nullptr, QStringLiteral("/p/S.SchDoc"));
    sheet.SheetWidth = 1000;
    sheet.SheetHeight = 800;
    sheet.SheetZonesX = 4;
    // Four zones on a sheet of 1000 by 800 are 250 wide and 200 high.
    sheet.SheetZonesY = 4;
    std::vector<std::unique_ptr<TPart>> owned;
    std::vector<TPart*> parts;
    for (auto [name, x, y] : {std::tuple{"A", 100, 100}, std::tuple{"B", 100, 700}, std::tuple{"C", 600, 100},
                              std::tuple{"D", 600, 700}, std::tuple{"E", 300, 300}}) {
        owned.push_back(std::make_unique<TPart>(&sheet, QLatin1String(name)));
        owned.back()->DesignatorLocationX = x;
        owned.back()->DesignatorLocationY = y;
        parts.push_back(owned.back().get());
    }
    // The sorter must leave out a null entry: the lambda below uses each part of the result
    // unchecked.
    parts.push_back(nullptr);
    auto names = [](const std::vector<TPart*>& List) {
        QString s;
        for (TPart* p : List)
            s += p->LogicalDesignator;
        return s;
    };
    // Orders 0 and 1 go by X first, with Y rising in 0 and falling in 1; orders 2 and 3 go by Y
    // first, rising in 2 and falling in 3, then by X. For order 0, A and B share X 100, E follows
    // at 300, then C and D at 600: ABECD.
    const struct {
        int32_t Order;
        bool Zones;
        const char* Expected;
    } cases[] = {{0, false, "ABECD"}, {1, false, "BAEDC"}, {2, false, "ACEBD"}, {3, false, "BDEAC"},
                 {3, true, "BDEAC"},  {2, true, "ACEBD"},  {0, true, "ABECD"}};
    for (const auto& c : cases)
        EXPECT_EQ(names(SortForAnnotation(&sheet, parts, c.Order, c.Zones)), QLatin1String(c.Expected))
            << c.Order << (c.Zones ? " with zones" : "");
    // Zones of 200 along Y: with order 3 the zone of the largest Y comes first even when
    // a part of a lower zone lies further right.
    owned[4]->DesignatorLocationX = 900;
    owned[4]->DesignatorLocationY = 650; // zone 3, with B and D
    // 650 / 200 and 700 / 200 both give zone 3, so B, D and E are ordered by their X of 100, 600
    // and 900. A and C follow from zone 0.
    EXPECT_EQ(names(SortForAnnotation(&sheet, parts, 3, true)), QStringLiteral("BDEAC"));
    // Without Y zones the zone is the whole sheet's height.
    sheet.SheetZonesY = 0;
    EXPECT_EQ(TAnnotateSorter(&sheet, parts, 2, true).ZoneSize(), 800);
    sheet.SheetHeight = 0;
    // With the height unknown as well, the size is 1 and not 0, so a position can still be divided
    // by it.
    EXPECT_EQ(TAnnotateSorter(&sheet, parts, 2, true).ZoneSize(), 1) << "an unknown sheet makes one zone";
}
