// Component links written into the board the fake PCB editor holds open, checked against
// what the editor recorded: a pair's links written once and then up to date, a long
// hierarchical path written whole, links removed from unmatched components, and the
// editor's absence or its short-text-only functions reported instead of cut values.
#include <gtest/gtest.h>

#include <QJsonArray>

#include "atlasdesk/comparator/ComponentLinkData.h"
#include "atlasdesk/documents/DocumentPCB.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/Parts.h"
#include "rtl/pcb/RT_PCB.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeTrackwell.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/NetListText.h"
#include "testing/TestSupport.h"

namespace component_link_data_test {

using namespace atlasdesk;

// Each test describes a board as JSON, has the fake editor open it and reads it into a document
// model, then passes pairs and unmatched components to UpdateComponentLinks. The outcome is
// checked in three places: the message box shown, the editor's journal of calls, and the link data
// read back from the editor or the model. Opening clears the journal, so what it holds afterwards
// comes from the update; a test that updates twice clears it again in between.
QJsonObject BoardComponent(const QString& Designator, const QJsonObject& Links = {}) {
    QJsonObject c{{"designator", Designator},
                  {"pattern", "0603"},
                  {"pads", QJsonArray{QJsonObject{{"name", "1"}}, QJsonObject{{"name", "2"}}}}};
    // The links become plain keys of the component; a key already set above would be replaced,
    // since insert overwrites.
    for (auto i = Links.begin(); i != Links.end(); ++i)
        c.insert(i.key(), i.value());
    return c;
}

// The slots of the editor's table that a test empties come back when it ends.
struct TRebindAtEnd {
    // Works from a destructor so that the table is whole again even when a failed ASSERT leaves
    // the test early. It also runs before TearDown, which therefore clears the model with every
    // slot bound.
    ~TRebindAtEnd() { BindPcbEditorApi(); }
};

class ComponentLinkData : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Fake.Loaded());
        Env.Client->Serve(QStringLiteral("PCB"), Fake.ServerModule());
        Path = testing_support::MakeTempDir() + QStringLiteral("/Board.PcbDoc");
        // The schematic side: R1 on a sheet of a channel, with its library links.
        Reference.LogicalDesignator = QStringLiteral("R1");
        // Path and name are joined with a backslash into one unique id: \SHEETAAA and PARTBBBB
        // give \SHEETAAA\PARTBBBB, the text expected as link 1.
        Reference.UniqueIdPath = QStringLiteral("\\SHEETAAA");
        Reference.UniqueIdName = QStringLiteral("PARTBBBB");
        Reference.PhysicalPath = QStringLiteral("Top/Power");
        Reference.DesignItemID = QStringLiteral("RES-0603");
        Reference.Description = QStringLiteral("Resistor");
        Reference.ChannelOffset = 3;
        Reference.SourceLibraryName = QStringLiteral("Passives.SchLib");
    }
    // Board is null when a test opened none, as in the Ulko case, or when opening failed.
    void TearDown() override {
        if (Board) Board->ClearModel();
    }
    // A handle of 0 means the editor did not open the board. Boxes shown while the model is read
    // are answered here, so they do not mix with those Update collects.
    void Open(const QJsonArray& Components) {
        ASSERT_NE(Fake.OpenBoard(Path, QJsonObject{{"components", Components}}), 0u);
        Board = std::make_unique<TDocumentPCB>(nullptr, Path);
        testing_support::DialogAnswers answers(mrOk);
        Board->ReadModel();
        Fake.ClearJournal();
    }
    TPart& On(const QString& Designator) {
        TPart* part = testing_support::PartNamed(*Board, Designator);
        EXPECT_NE(part, nullptr) << Designator.toStdString();
        return *part;
    }
    // Runs the update; the one box it showed, as "caption: text".
    QString Update(const std::vector<TComponentLink>& Pairs, const std::vector<TPart*>& Unmatched,
                   bool Expected = true) {
        testing_support::DialogAnswers answers(mrOk);
        EXPECT_EQ(UpdateComponentLinks(*Board, Pairs, Unmatched), Expected);
        QStringList shown;
        for (const TDialogRequest& request : answers.Asked)
            shown << request.Caption + QStringLiteral(": ") + request.Msg;
        // A second box would add a line to the result, so comparing with a single message also
        // proves that only one was shown.
        return shown.join(u'\n');
    }
    // Link writes come first and channel writes after them, whatever their real order, so an
    // expected text cannot show when the channel offset was written relative to the links.
    QStringList Writes() const {
        return Fake.Journal(QStringLiteral("SourceLink")) + Fake.Journal(QStringLiteral("Channel"));
    }

    // Members are destroyed in reverse order: the board goes before the environment, and the
    // environment before the fake whose module it serves.
    testing_support::TFakeTrackwell Fake;
    testing_support::TModelTestEnvironment Env;
    QString Path;
    std::unique_ptr<TDocumentPCB> Board;
    TPart Reference{nullptr};
};

TEST_F(ComponentLinkData, APairsLinksAreWrittenOnceAndThenUpToDate) {
    Open(QJsonArray{BoardComponent("R1")});
    TPart& target = On("R1");
    EXPECT_EQ(Update({{&Reference, &target}}, {}).toStdString(),
              "Information: Component Links Modified in [Board.PcbDoc]\r\r1 Links Modified\r");
    // The number after the designator is the link's index. Index 3 is missing because the
    // reference has no value for it and the board has none either; the offset goes through a call
    // of its own.
    EXPECT_EQ(Writes().join(u'\n').toStdString(), "SourceLink R1 0 R1\n"
                                                  "SourceLink R1 1 \\SHEETAAA\\PARTBBBB\n"
                                                  "SourceLink R1 2 Top/Power\n"
                                                  "SourceLink R1 5 RES-0603\n"
                                                  "SourceLink R1 6 Resistor\n"
                                                  "SourceLink R1 4 Passives.SchLib\n"
                                                  "ChannelOffset R1 3");
    EXPECT_EQ(target.GetUniqueId(), QStringLiteral("\\SHEETAAA\\PARTBBBB")) << "the model follows";
    // Read back through the editor's handle, so this checks what the editor holds and not just the
    // model.
    EXPECT_EQ(ReadComponentLinkData(uint32_t(target.PCBObjectHandle)), TComponentLinkData::Of(Reference));

    Fake.ClearJournal();
    EXPECT_EQ(Update({{&Reference, &target}}, {}).toStdString(),
              "Information: Component Links are up to date in [Board.PcbDoc]");
    EXPECT_TRUE(Writes().isEmpty()) << Writes().join(u'\n').toStdString();
}

TEST_F(ComponentLinkData, ALongHierarchicalPathIsWrittenWhole) {
    Open(QJsonArray{BoardComponent("R1")});
    TPart& target = On("R1");
    QStringList sheets;
    // Each name has 10 characters, Channel000 to Channel059, so 60 names and 59 slashes make 659.
    for (int i = 0; i < 60; ++i)
        sheets << QStringLiteral("Channel%1").arg(i, 3, 10, QLatin1Char('0'));
    Reference.PhysicalPath = sheets.join(u'/'); // 659 characters
    // 40 times 9 characters is 360; with the backslash and PARTBBBB the whole unique id has 369.
    Reference.UniqueIdPath = QStringLiteral("\\ABCDEFGH").repeated(40);
    Update({{&Reference, &target}}, {});
    const TComponentLinkData written = ReadComponentLinkData(uint32_t(target.PCBObjectHandle));
    EXPECT_EQ(written.SourceHierarchicalPath, Reference.PhysicalPath);
    EXPECT_EQ(written.SourceUniqueId, Reference.GetUniqueId());
    // A value cut on writing would differ from the reference on every run and be written again
    // each time, so the second run must find nothing to do.
    EXPECT_EQ(Update({{&Reference, &target}}, {}).toStdString(),
              "Information: Component Links are up to date in [Board.PcbDoc]")
        << "a whole value compares equal next time";
}

TEST_F(ComponentLinkData, UnmatchedComponentsLoseTheirLinksAndOnlyThoseWithLinksCount) {
    Open(QJsonArray{BoardComponent("R1"),
                    BoardComponent("R7", {{"sourceDesignator", "R7"},
                                          {"uniqueId", "\\OLDSHEET\\OLDPART"},
                                          {"hierarchicalPath", "Top"},
                                          {"libReference", "RES"}}),
                    BoardComponent("MH1")});
    // Two components are unmatched but one removal is reported: R7 has links to lose, MH1 has none
    // and gets no write at all.
    EXPECT_EQ(Update({{&Reference, &On("R1")}}, {&On("R7"), &On("MH1")}).toStdString(),
              "Information: Component Links Modified in [Board.PcbDoc]\r\r1 Links Modified\r1 Links Removed");
    const TComponentLinkData removed = ReadComponentLinkData(uint32_t(On("R7").PCBObjectHandle));
    // The joined text is empty only if all three values are.
    EXPECT_EQ(removed.SourceDesignator + removed.SourceUniqueId + removed.SourceHierarchicalPath, QString());
    EXPECT_EQ(removed.SourceLibReference, QStringLiteral("RES")) << "only the three links go";
    EXPECT_TRUE(Fake.Journal(QStringLiteral("SourceLink MH1")).isEmpty());
    // In the model a part without a unique id reads $$$, not an empty text.
    EXPECT_EQ(On("R7").GetUniqueId(), QStringLiteral("$$$"));

    Fake.ClearJournal();
    // The box is an error, yet the update still returns true, which Update expects by default:
    // having nothing to do is not a failure.
    EXPECT_EQ(Update({}, {&On("MH1")}).toStdString(), "Error: No Links to update");
    EXPECT_TRUE(Writes().isEmpty());
}

TEST_F(ComponentLinkData, WithoutTheEditorsFunctionsTheLinksAreNotAvailable) {
    Open(QJsonArray{BoardComponent("R1")});
    TPart& target = On("R1");
    TRebindAtEnd rebind;
    // Emptied only after the board is open and read, so the update is what meets the missing
    // function.
    rt_pcb_detail::PcbApiTable().PcbApi_QueryComponentSourceLinks = nullptr;
    EXPECT_FALSE(ComponentLinksAvailable());
    EXPECT_EQ(Update({{&Reference, &target}}, {}, false).toStdString(),
              "Error: Component links not available: the PCB editor is not loaded");
    EXPECT_TRUE(Writes().isEmpty());
}

TEST_F(ComponentLinkData, AnEditorOfShortTextsGetsShortValuesAndRefusesALongOneWhole) {
    Open(QJsonArray{BoardComponent("R1", {{"footprintDescription", "0603 chip"}}), BoardComponent("R2")});
    TRebindAtEnd rebind;
    // Only the function for a single link is taken away; the one for all links stays, and the
    // update falls back to one call that carries eight texts together.
    rt_pcb_detail::PcbApiTable().PcbApi_QueryComponentSourceLink = nullptr;
    EXPECT_EQ(Update({{&Reference, &On("R1")}}, {}).toStdString(),
              "Information: Component Links Modified in [Board.PcbDoc]\r\r1 Links Modified\r");
    // The texts stand in index order, with the empty one at index 3. The last is the board's own
    // footprint description, which has to be passed along because the call sets all eight at once.
    EXPECT_EQ(Fake.Journal(QStringLiteral("SourceLinks")).join(u'\n').toStdString(),
              "SourceLinks R1 R1|\\SHEETAAA\\PARTBBBB|Top/Power||Passives.SchLib|RES-0603|Resistor|0603 chip")
        << "the footprint texts stay";

    Fake.ClearJournal();
    TPart second(nullptr);
    second.LogicalDesignator = QStringLiteral("R2");
    // 6 characters times 60 make the 360 bytes named in the message.
    second.PhysicalPath = QStringLiteral("Sheet/").repeated(60);
    EXPECT_EQ(Update({{&second, &On("R2")}}, {}, false).toStdString(),
              "Error: The PCB editor cannot hold the 360 bytes of the link [" +
                  second.PhysicalPath.toStdString() + "]");
    // The designator R2 would have fitted, but one text that is too long holds back the whole
    // call, so no component ends up with half its links.
    EXPECT_TRUE(Fake.Journal(QStringLiteral("SourceLinks")).isEmpty()) << "nothing of it is written";
}

TEST_F(ComponentLinkData, AnUlkoBoardWithoutItsServerIsNotAvailable) {
    TSourceDocument ulko(nullptr, QStringLiteral("/design/Board.PCB"));
    // The kind is set by hand and no board is opened, so the Update helper, which works on Board,
    // cannot be used and the answers are collected here.
    ulko.ObjectId = eIdDocumentUlkoPcb;
    TPart target(&ulko);
    target.LogicalDesignator = QStringLiteral("R1");
    testing_support::DialogAnswers answers(mrOk);
    EXPECT_FALSE(UpdateComponentLinks(ulko, {{&Reference, &target}}, {}));
    // Asserted, not just expected, because the next line reads the first entry.
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg.toStdString(),
              "Component links not available: the Ulko PCB design of [Board.PCB] cannot be reached");
    EXPECT_EQ(target.UniqueIdName, QStringLiteral("$$$")) << "nothing changed";
}

} // namespace component_link_data_test
