// A board project whose PCB document the fake PCB editor holds open: the whole-project
// compile builds the flattened design from the sheets, and the component linking reads
// the board into the PCB document's model beside it; a board the editor does not hold is
// reported and reads as nothing. The workspace module binds the editor's functions when
// it starts.
#include <gtest/gtest.h>

#include <QJsonArray>

#include "atlasdesk/AtlasdeskModule.h"
#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/DocumentPCB.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/ProjectCommands.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/pcb/RT_PCB.h"
#include "testing/ChildProcess.h"
#include "testing/FakeProjectEngines.h"
#include "testing/FakeProjectWorkspace.h"
#include "testing/FakeSchEditor.h"
#include "testing/FakeTrackwell.h"
#include "testing/ProjectCompileDesign.h"

using namespace atlasdesk;

namespace {

QJsonObject Pad(const char* Name, int X, const char* Net) {
    return QJsonObject{{"name", Name}, {"x", X}, {"y", 0}, {"net", Net}};
}

// The design's three resistors on the board, with a class of each kind, a room for the
// component class, a rule and a differential pair.
QJsonObject DesignBoard() {
    auto component = [](const char* Designator, const QJsonArray& Pads) {
        return QJsonObject{{"designator", Designator},
                           {"pattern", "R0805"},
                           {"uniqueId", QStringLiteral("\\S\\%1").arg(QLatin1String(Designator))},
                           {"pads", Pads}};
    };
    return QJsonObject{
        {"nets", QJsonArray{"SIG", "GND", "D0", "P", "N"}},
        {"components", QJsonArray{component("R1", {Pad("1", 0, "SIG"), Pad("2", 1000, "D0")}),
                                  component("R2", {Pad("1", 5000, "GND"), Pad("2", 6000, "SIG")}),
                                  component("R3", {Pad("1", 9000, "GND"), Pad("2", 10000, "")})}},
        {"classes",
         QJsonArray{QJsonObject{{"name", "RES"}, {"kind", 1}, {"members", QJsonArray{"R1", "R2"}}},
                    QJsonObject{{"name", "D[1..0]"}, {"kind", 0}, {"members", QJsonArray{"D0"}}},
                    QJsonObject{{"name", "Chan"}, {"kind", 5}, {"members", QJsonArray{"Chan.SchDoc"}}}}},
        {"rules",
         QJsonArray{QJsonObject{{"kind", 22},
                                {"name", "RoomRes"},
                                {"scope1", "InComponentClass('RES')"},
                                {"rect", QJsonArray{0, 0, 20000, 10000}}},
                    QJsonObject{{"kind", 1},
                                {"name", "Clearance"},
                                {"parameters", "Name=Clearance|Scope1Expression=InNet('GND')|Gap=10mil"}}}},
        {"pairs", QJsonArray{QJsonObject{{"name", "PAIR"}, {"positive", "P"}, {"negative", "N"}}}},
    };
}

template <class T> T* Item(TConnectiveList& List, int32_t I) {
    return static_cast<T*>(List.GetItem(I));
}

QStringList PartNames(TSourceDocument& Document) {
    QStringList names;
    for (int32_t i = 0; i < Document.Parts.GetCount(); ++i)
        names << Item<TPart>(Document.Parts, i)->GetPhysicalDesignator();
    return names;
}

class PcbProjectCompile : public project_testing::ProjectTest {
protected:
    PcbProjectCompile() {
        fake_editors::InstallSheetFiles(*Env.Sch);
        Env.Client->Serve(QStringLiteral("PCB"), Fake.ServerModule());
    }
    ~PcbProjectCompile() override {
        if (Board) Board->ClearModel();
        if (Project) Project->ViolationManager()->ClearViolations();
    }
    // The design's project with Board.PcbDoc added; the board open in the editor when asked.
    void MakeProject(bool BoardOpen) {
        Project = Load(compile_design::WriteDesign(Folder + QStringLiteral("/design"), 0));
        Workspace.Opened = {Project.get()};
        const QString path = Folder + QStringLiteral("/design/Board.PcbDoc");
        if (BoardOpen)
            ASSERT_NE(Fake.OpenBoard(path, DesignBoard()), 0u);
        else
            File(QStringLiteral("design/Board.PcbDoc"), "{}");
        Project->AddSourceDocument(path);
        Board = dynamic_cast<TDocumentPCB*>(Project->FindDocumentByPath(path));
        ASSERT_NE(Board, nullptr) << "a PCB document of the project is a PCB document";
    }
    // The project's "Component Links": the whole-project compile, then the board read.
    bool LinkComponents() { return TProjectCommands(*Project).RunComponentLinking(Board); }

    testing_support::TFakeTrackwell Fake;
    testing_support::TFakeProjectWorkspace Workspace;
    testing_support::TFakeProjectEngines Engines;
    std::unique_ptr<TProject> Project;
    TDocumentPCB* Board = nullptr;
};

TEST_F(PcbProjectCompile, TheBoardHeldOpenIsReadBesideTheFlattenedDesign) {
    ASSERT_TRUE(Fake.Loaded());
    MakeProject(true);
    testing_support::DialogAnswers answers(mrOk);
    ASSERT_TRUE(LinkComponents());
    EXPECT_TRUE(answers.Asked.empty()) << answers.Asked[0].Msg.toStdString();

    // The sheets compiled into the flattened design that the board is compared with.
    TDocumentFlattened* flattened = Project->FlattenedDocument();
    ASSERT_NE(flattened, nullptr);
    EXPECT_GE(flattened->Components.GetCount(), 3);
    // The sheet placed three times is a channel class of the design, as the board's is.
    ASSERT_EQ(flattened->ChannelClasses.GetCount(), 1);
    EXPECT_EQ(Item<TChannelClass>(flattened->ChannelClasses, 0)->Name, QStringLiteral("Chan"));
    EXPECT_EQ(Item<TChannelClass>(flattened->ChannelClasses, 0)->GetMemberCount(), 3);
    EXPECT_TRUE(Engines.Calls.contains(QStringLiteral("SetDesigns Top.SchDoc Board.PcbDoc Design.PrjPcb "
                                                      "Design.PrjPcb")))
        << Engines.Calls.join(u'\n').toStdString();
    EXPECT_FALSE(Engines.Calls.filter(QStringLiteral("RunComparator")).isEmpty());
    // The PCB document is no compile source of the project: the sheets alone are flattened.
    EXPECT_FALSE(Project->IsCompileSource(Board));

    // The board's nets, with the bus net of the D[1..0] class.
    QStringList nets;
    for (int32_t i = 0; i < Board->Nets.GetCount(); ++i)
        nets << Item<TNet>(Board->Nets, i)->GetFullNetName();
    for (int32_t i = 1; i < Board->Nets.GetCount(); ++i)
        EXPECT_LE(CompareNetOrder(Board->Nets.GetItem(i - 1), Board->Nets.GetItem(i)), 0)
            << "the editor's order is not the list's: " << nets.join(u',').toStdString();
    nets.sort();
    EXPECT_EQ(nets, (QStringList{"D0", "D[1..0]", "GND", "N", "P", "SIG"}));

    // Components as parts with their pins, the pins on the board's nets.
    EXPECT_EQ(PartNames(*Board), (QStringList{"R1", "R2", "R3"}));
    auto* r3 = Item<TPart>(Board->Parts, 2);
    ASSERT_EQ(r3->Pins.GetCount(), 2);
    EXPECT_NE(Item<TNetItem>(r3->Pins, 0)->OwnerNetLogical, nullptr);
    EXPECT_EQ(Item<TNetItem>(r3->Pins, 1)->OwnerNetLogical, nullptr) << "a pad on no net";
    EXPECT_GE(Board->Components.GetCount(), 3) << "the board's connectivity is built";

    ASSERT_EQ(Board->ComponentClasses.GetCount(), 1);
    auto* res = Item<TComponentClass>(Board->ComponentClasses, 0);
    EXPECT_EQ(res->MemberNames, (QStringList{"R1", "R2"}));
    ASSERT_EQ(Board->NetClasses.GetCount(), 1);
    ASSERT_EQ(Board->ChannelClasses.GetCount(), 1);
    EXPECT_EQ(Item<TChannelClass>(Board->ChannelClasses, 0)->Name, QStringLiteral("Chan"));
    ASSERT_EQ(Board->Rooms.GetCount(), 1);
    EXPECT_EQ(res->Room, Item<TRoom>(Board->Rooms, 0));
    EXPECT_EQ(Item<TRoom>(Board->Rooms, 0)->HX, 20000);
    ASSERT_EQ(Board->Rules.GetCount(), 1);
    EXPECT_EQ(Item<TLogicalRule>(Board->Rules, 0)->Scope1Expression, QStringLiteral("InNet('GND')"));
    ASSERT_EQ(Board->DifferentialPairs.GetCount(), 1);
    EXPECT_EQ(Item<TDifferentialPair>(Board->DifferentialPairs, 0)->MemberNames, (QStringList{"P", "N"}));
    EXPECT_EQ(Fake.OpenIterators(), 0);

    // Linking again reads the board afresh, not on top of the last read.
    ASSERT_TRUE(LinkComponents());
    EXPECT_EQ(PartNames(*Board), (QStringList{"R1", "R2", "R3"}));
    EXPECT_EQ(Board->Rooms.GetCount(), 1);
}

TEST_F(PcbProjectCompile, ABoardTheEditorDoesNotHoldIsReportedAndReadsAsNothing) {
    ASSERT_TRUE(Fake.Loaded());
    MakeProject(false);
    testing_support::DialogAnswers answers(mrOk);
    ASSERT_TRUE(LinkComponents());
    ASSERT_NE(Project->FlattenedDocument(), nullptr) << "the sheets still compile";
    QStringList boxes;
    for (const auto& asked : answers.Asked)
        boxes << asked.Msg;
    EXPECT_EQ(boxes.filter(QStringLiteral("Document not loaded:")),
              QStringList{QStringLiteral("Document not loaded:Board.PcbDoc")});
    EXPECT_EQ(Board->Nets.GetCount(), 0);
    EXPECT_EQ(Board->Parts.GetCount(), 0);
    EXPECT_EQ(Board->ComponentClasses.GetCount(), 0);
    EXPECT_EQ(Board->Rules.GetCount(), 0);
    EXPECT_EQ(Board->Rooms.GetCount(), 0);
    EXPECT_EQ(Board->DifferentialPairs.GetCount(), 0);
}

// The editor loaded before the workspace: the module's start binds its functions at once,
// with no call into them. Without the editor the table stays empty, and every call binds
// afresh (checked with the wrappers themselves in rtl/pcb's tests).
TEST(PcbEditorBinding, TheWorkspaceModuleBindsTheEditorsFunctionsWhenItStarts) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(testing_support::TrackwellModulePath());
    auto& table = rt_pcb_detail::PcbApiTable();
    {
        const InterfacePtr<IServerModule> module =
            TServerModule::Make<TAtlasdeskServerModule>(InterfacePtr<IClient>());
    }
    EXPECT_EQ(PcbEditorModule(), nullptr);
    EXPECT_EQ(table.PcbApi_GetBoardHandleFromFullFileName, nullptr);

    testing_support::TFakeTrackwell fake;
    ASSERT_TRUE(fake.Loaded());
    EXPECT_EQ(table.PcbApi_QueryBoard, nullptr) << "nothing bound before the module starts";
    {
        const InterfacePtr<IServerModule> module =
            TServerModule::Make<TAtlasdeskServerModule>(InterfacePtr<IClient>());
    }
    EXPECT_NE(PcbEditorModule(), nullptr);
    EXPECT_NE(table.PcbApi_QueryBoard, nullptr);
    EXPECT_NE(table.PcbApi_GetBoardHandleFromFullFileName, nullptr);
}

} // namespace
