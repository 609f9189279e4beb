// The project compile on sheets of the fake schematic editor: the driver's brackets and
// notifications, refusals and cancels, the hierarchy (smart mode, top-level choice, missing
// children, channel indexes, cycles) and the flattened nets of a whole design in each
// hierarchy mode.
#include <gtest/gtest.h>

#include "atlasdesk/documents/DocumentSCH.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectCompileServices.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/idl/AtlasdeskProjectInterfacesStubs.h"
#include "testing/FakePhysicalInstanceEditor.h"
#include "testing/FakeProjectWorkspace.h"
#include "testing/FakeSchEditor.h"
#include "testing/NetListText.h"
#include "testing/ProjectCompileDesign.h"

using namespace atlasdesk;

namespace project_compile_test {

using testing_support::NetItemText;
using testing_support::NetListText;

// A recording stand-in for the annotation and difference services.
class TRecordingServices
    : public TNonRefCountedObject<ICompileDifferencesStub, ICompileAnnotationStub, ICompileFpgaPcbListsStub> {
public:
    // One object is registered for all three services, so a compile that runs while it lives logs
    // its service calls into a single list and their order across services can be checked.
    TRecordingServices() {
        SetCompileDifferences(this);
        SetCompileAnnotation(this);
        SetCompileFpgaPcbLists(this);
    }
    // The registrations are global pointers to this object, which a test holds as a local.
    // Clearing them here keeps later tests from calling into a destroyed recorder.
    ~TRecordingServices() override {
        SetCompileDifferences(nullptr);
        SetCompileAnnotation(nullptr);
        SetCompileFpgaPcbLists(nullptr);
    }
    void ClearDifferences() override { Calls << QStringLiteral("clear differences"); }
    // Logs the part of the path after the last slash, so the expected text does not depend on the
    // temporary folder.
    void ReadAnnotationFile(TProject& Project) override {
        Calls << QStringLiteral("read annotation ") + Project.GetFullPath().section(u'/', -1);
    }
    // Answers one record per part, in the order of the parts. A part other than R1 gets a default
    // record, and R1 gets both flags set and the designator R100, which the driver test later
    // looks for in the physical document.
    std::vector<TPhysicalDesignatorRecord> PhysicalDesignators(TProject&,
                                                               std::vector<TPart*> Parts) override {
        Calls << QStringLiteral("designators of %1 parts").arg(Parts.size());
        std::vector<TPhysicalDesignatorRecord> records(Parts.size());
        for (size_t i = 0; i < Parts.size(); ++i)
            if (Parts[i]->GetPhysicalDesignator() == QLatin1String("R1")) records[i] = {true, true, QStringLiteral("R100")};
        return records;
    }
    void CollectPCBProjectFPGAComponents(TProject&) override { Calls << QStringLiteral("fpga components"); }
    void CollectFPGAProjectCoreItems(TProject&) override { Calls << QStringLiteral("core items"); }
    QStringList Calls;
};

// The fixture for compiles of one project at a time. A test writes sheets as JSON text plus a
// project file that lists them, opens the project through Open, compiles it, and reads the result
// from the project, the violation manager and the fake client's broadcast log.
class ProjectCompile : public project_testing::ProjectTest {
protected:
    ProjectCompile() {
        fake_editors::InstallSheetFiles(*Env.Sch);
    }
    // The broadcast hook goes first because the tests install lambdas there, some of which capture
    // locals that are gone by now. Violations are cleared while their project still exists, and
    // the project is destroyed before the members it was used with.
    ~ProjectCompile() override {
        Env.Client->OnBroadcast = nullptr;
        if (Project) Project->ViolationManager()->ClearViolations();
        Project.reset();
    }
    // Sheets by name and description, and a board project listing them in that order.
    TProject& MakeDesign(const std::vector<std::pair<QString, QString>>& Sheets, TFlattenMode Mode = eFlatten_Smart) {
        // The mode is written as its enum number, so the loader's own reading of HierarchyMode is
        // part of what these tests run.
        QString text = QStringLiteral("[Design]\r\nVersion=1.0\r\nHierarchyMode=%1\r\n").arg(int(Mode));
        int n = 0;
        for (const auto& [name, json] : Sheets) {
            File(name, json.toUtf8());
            // The counter is raised before use, so the sections run Document1, Document2 and so on
            // without a gap. A gap would end the list, because the loader stops at the first
            // number missing.
            text += QStringLiteral("[Document%1]\r\nDocumentPath=%2\r\n").arg(++n).arg(name);
        }
        return Open(File(QStringLiteral("P.PrjPcb"), text.toUtf8()));
    }
    // The project of the file, in place of the one before.
    TProject& Open(const QString& Path) {
        // After a compile this pointer can hold the current project, which is destroyed a few
        // lines below, so it is reset before it can dangle.
        Workspace.Focused = nullptr;
        // The editor reads the files again.
        Env.Sch->Sheets.clear();
        // The same order as in the destructor: violations first, then the project. The old project
        // is gone before the new one loads, so the two do not exist side by side.
        if (Project) Project->ViolationManager()->ClearViolations();
        Project.reset();
        Project = Load(Path);
        return *Project;
    }
    // The name also serves as the unique id, so two symbols called S on one sheet share both.
    // Files may hold several names split by semicolons, and Entries is raw JSON placed inside the
    // brackets. The three texts are put in by one arg call, so a percent sign in one of them is
    // not taken for a placeholder.
    static QString Symbol(const QString& Name, const QString& Files, const QString& Entries = {}) {
        return QStringLiteral(R"({"kind": "sheetsymbol", "text": "%1", "file": "%2", "uniqueId": "%1",
            "at": [100, 100], "bounds": [0, 0, 100, 200], "entries": [%3]})")
            .arg(Name, Files, Entries);
    }
    static QString Port(const QString& Name) {
        return QStringLiteral(R"({"kind": "port", "text": "%1", "at": [0, 0], "width": 30, "style": 2})").arg(Name);
    }
    // Runs the plain form of the compile, which hands back the cancel flag and lets exceptions
    // through. The flag is copied out when the caller passes a pointer for it.
    bool Compile(bool* Cancelled = nullptr) {
        bool cancelled = false;
        const bool result = Project->Compile(2, nullptr, cancelled);
        if (Cancelled) *Cancelled = cancelled;
        return result;
    }
    // Gives the detail texts in the manager's own order, so a comparison with a list checks count
    // and order as well as wording.
    QStringList Messages() const {
        QStringList messages;
        TViolationManager* manager = Project->ViolationManager();
        for (int32_t i = 0; i < manager->GetCount(); ++i)
            messages << manager->GetViolation(i)->GetDetailString();
        return messages;
    }
    // QStringList's filter keeps the entries that contain the text, with case respected. An empty
    // result therefore means that no message mentions it.
    QStringList MessagesMatching(const QString& Text) const { return Messages().filter(Text); }

    // Declared before Project, so it is destroyed after it.
    testing_support::TFakeProjectWorkspace Workspace;
    std::unique_ptr<TProject> Project;
};

// ---- the hierarchy

struct TSmartCase {
    const char* Name;
    // JSON objects placed on the single sheet of the case.
    QStringList Objects;
    // The mode the compile must settle on when the project file asks for smart mode.
    TFlattenMode Mode;
};

// The three outcomes of smart mode on one sheet. The last case names a child sheet that the
// project does not list, and the compile must still succeed and choose by the entry on the symbol.
const TSmartCase cSmartCases[] = {
    {"one sheet alone is global", {}, eFlatten_Global},
    {"a port makes it flat", {R"({"kind": "port", "text": "P", "at": [0, 0], "width": 30, "style": 2})"}, eFlatten_Flat},
    {"a sheet entry makes it hierarchical",
     {R"({"kind": "sheetsymbol", "text": "S", "file": "Other.SchDoc", "at": [100, 100], "bounds": [0, 0, 100, 200],
          "entries": [{"text": "E", "at": [100, 120]}]})"},
     eFlatten_Hierarchical},
};

TEST_F(ProjectCompile, TheSmartModeFollowsWhatTheSheetsHold) {
    for (const TSmartCase& c : cSmartCases) {
        // No mode is passed, so the file asks for smart mode. GetHierarchyModeForCompile then
        // gives the mode that was chosen, which is checked apart from what the file says.
        TProject& project = MakeDesign({{QStringLiteral("One.SchDoc"), compile_design::Sheet(c.Objects)}});
        ASSERT_TRUE(Compile()) << c.Name;
        EXPECT_EQ(project.GetHierarchyModeForCompile(), c.Mode) << c.Name;
        ASSERT_NE(project.TopLevelLogicalDocument, nullptr) << c.Name;
        EXPECT_EQ(project.TopLevelLogicalDocument->FileName(), QStringLiteral("One.SchDoc")) << c.Name;
    }
}

TEST_F(ProjectCompile, TheTopLevelIsTheCandidateWithMoreChildrenAndSeveralAreReported) {
    // The entry E has a port E to meet on C1 and C2. It also makes smart mode choose the
    // hierarchical mode, in which a top level has to be found.
    const QString entry = QStringLiteral(R"({"text": "E", "at": [100, 120]})");
    struct TCase {
        const char* Name;
        QString First, Second;
        const char* Top;
    } cases[] = {
        {"more children win over document order", Symbol("S", "C1.SchDoc", entry),
         Symbol("S", "C1.SchDoc;C2.SchDoc", entry), "B.SchDoc"},
        {"equal children keep the first", Symbol("S", "C1.SchDoc", entry), Symbol("S", "C2.SchDoc", entry),
         "A.SchDoc"},
    };
    // Neither A nor B is placed by another sheet, so both are candidates. In the first case A has
    // one child and B has two, from the two names in its file field, so B wins although A is
    // listed first. In the second case each has one child and A stays.
    for (const TCase& c : cases) {
        TProject& project = MakeDesign({{QStringLiteral("A.SchDoc"), compile_design::Sheet({c.First})},
                                        {QStringLiteral("B.SchDoc"), compile_design::Sheet({c.Second})},
                                        {QStringLiteral("C1.SchDoc"), compile_design::Sheet({Port("E")})},
                                        {QStringLiteral("C2.SchDoc"), compile_design::Sheet({Port("E")})}});
        ASSERT_TRUE(Compile()) << c.Name;
        ASSERT_NE(project.TopLevelLogicalDocument, nullptr) << c.Name;
        EXPECT_EQ(project.TopLevelLogicalDocument->FileName(), QLatin1String(c.Top)) << c.Name;
        // Compared with a one-element list: two candidates give a single message, and it names the
        // sheet that was used.
        EXPECT_EQ(MessagesMatching(QStringLiteral("Multiple top level documents")),
                  QStringList{QStringLiteral("Multiple top level documents: %1 has been used").arg(c.Top)})
            << c.Name;
    }
}

TEST_F(ProjectCompile, AMissingChildIsReportedOnItsParentAndTheCompileGoesOn) {
    // The symbol has no entries and its file does not exist, so the missing child is the fault
    // under test. The message must carry both the file name and the symbol's name.
    TProject& project = MakeDesign({{QStringLiteral("Top.SchDoc"),
                                     compile_design::Sheet({Symbol("S", "Nowhere.SchDoc")})}});
    ASSERT_TRUE(project.CompileAndReport());
    EXPECT_EQ(MessagesMatching(QStringLiteral("Missing")),
              QStringList{QStringLiteral("Missing child-sheet in Nowhere.SchDoc in Symbol S")});
    EXPECT_NE(project.FlattenedDocument(), nullptr);
    // An error shows the Messages panel for the project.
    EXPECT_EQ(Workspace.MessagesShown, QStringList{QStringLiteral("P.PrjPcb")});
}

TEST_F(ProjectCompile, RunsOfEqualInstanceNamesAreNumberedAsChannels) {
    const QString entry = QStringLiteral(R"({"text": "E", "at": [100, 120]})");
    // Two runs of equal names on one sheet. The first S has an entry and the second has none, so
    // the numbering is seen to depend on the name and not on equal contents.
    TProject& project = MakeDesign(
        {{QStringLiteral("Top.SchDoc"), compile_design::Sheet({Symbol("S", "A.SchDoc", entry), Symbol("S", "A.SchDoc"),
                                                               Symbol("T", "B.SchDoc"), Symbol("T", "B.SchDoc")})},
         {QStringLiteral("A.SchDoc"), compile_design::Sheet({Port("E")})},
         {QStringLiteral("B.SchDoc"), compile_design::Sheet({})}});
    ASSERT_TRUE(Compile());
    QStringList channels;
    for (TSourceDocument* document : project.PhysicalDocuments)
        channels << QStringLiteral("%1:%2").arg(document->PhysicalInstanceName).arg(document->ChannelIndex);
    // Numbers start at 1 again for each run, so S gives 1 and 2 and then T gives 1 and 2. The top
    // sheet belongs to no run and keeps 0. The text also fixes the order: placed sheets come
    // before the sheet that places them.
    EXPECT_EQ(channels.join(u' '), QStringLiteral("S:1 S:2 T:1 T:2 Top:0"));
}

TEST_F(ProjectCompile, ASheetPlacingItsAncestorIsReportedOnceAndNotEnteredAgain) {
    const QString entry = QStringLiteral(R"({"text": "E", "at": [100, 120]})");
    // Top places A, A places B, and B places A again. The walk must stop at that last placement,
    // since following it would go round A and B without end. What remains is one physical document
    // each for Top, A and B.
    TProject& project =
        MakeDesign({{QStringLiteral("Top.SchDoc"), compile_design::Sheet({Symbol("S", "A.SchDoc", entry)})},
                    {QStringLiteral("A.SchDoc"), compile_design::Sheet({Symbol("S", "B.SchDoc"), Port("E")})},
                    {QStringLiteral("B.SchDoc"), compile_design::Sheet({Symbol("S", "A.SchDoc")})}});
    ASSERT_TRUE(Compile());
    EXPECT_EQ(MessagesMatching(QStringLiteral("above it")),
              QStringList{QStringLiteral(
                  "B.SchDoc places A.SchDoc, which is above it in the hierarchy: that placement is left out")});
    EXPECT_EQ(project.TopLevelLogicalDocument->FileName(), QStringLiteral("Top.SchDoc"));
    EXPECT_EQ(project.PhysicalDocuments.size(), 3u) << "Top, A and B once each";
    // The next compile finds the same, once.
    ASSERT_TRUE(Compile());
    // Still one message and not two: the violations of the first compile must not pile up under
    // those of the second.
    EXPECT_EQ(MessagesMatching(QStringLiteral("above it")).size(), 1);
}

TEST_F(ProjectCompile, OnlyDifferingHarnessDefinitionsOfANameConflict) {
    // The first definition of Bus is A,B in both cases. An identical second one counts as the same
    // definition, while A,C differs in one member and gives one conflict.
    const struct {
        const char* Second;
        int Conflicts;
    } cases[] = {{"Bus=A,B\n", 0}, {"Bus=A,C\n", 1}};
    for (const auto& c : cases) {
        // The harness files are not listed in the project. They share the base names of the two
        // sheets and are written before MakeDesign, so they are in place when the project loads
        // and compiles.
        File(QStringLiteral("A.Harness"), "Bus=A,B\n");
        File(QStringLiteral("B.Harness"), c.Second);
        MakeDesign({{QStringLiteral("A.SchDoc"), compile_design::Sheet({})},
                    {QStringLiteral("B.SchDoc"), compile_design::Sheet({})}});
        ASSERT_TRUE(Compile());
        int conflicts = 0;
        // Counted by error kind, so other messages of the compile do not disturb the number and
        // the wording is left free.
        for (int32_t i = 0; i < Project->ViolationManager()->GetCount(); ++i)
            if (Project->ViolationManager()->GetViolation(i)->ErrorKind == eError_HarnessDefinitionConflict) ++conflicts;
        EXPECT_EQ(conflicts, c.Conflicts) << c.Second;
    }
}

// ---- the whole design in each mode

TEST_F(ProjectCompile, TheDesignFlattensByItsHierarchyMode) {
    for (const compile_design::TExpectedNets& expected : compile_design::cDesignNets) {
        // The design is written again into the same folder with the next mode. Open drops the
        // sheets the fake editor has loaded, so they are read from the new files.
        Open(compile_design::WriteDesign(Folder, expected.Mode));
        ASSERT_TRUE(Project->CompileAndReport());
        ASSERT_NE(Project->FlattenedDocument(), nullptr);
        EXPECT_EQ(NetListText(*Project->FlattenedDocument()), QLatin1String(expected.Nets)) << expected.Mode;
        EXPECT_EQ(MessagesMatching(QStringLiteral("Unique Identifiers")), QStringList()) << expected.Mode;
        if (expected.Mode == eFlatten_Hierarchical) {
            // The ports and their entries left the joined net for its removed items.
            TNet* joined = nullptr;
            for (int32_t i = 0; i < Project->FlattenedDocument()->Nets.GetCount(); ++i)
                if (auto* net = static_cast<TNet*>(Project->FlattenedDocument()->Nets.GetItem(i));
                    net->GetNetName() == QLatin1String("SIG"))
                    joined = net;
            ASSERT_NE(joined, nullptr);
            QStringList removed;
            for (TNetItem* item : joined->RemovedNetItems)
                removed << NetItemText(*item);
            // Sorted because the order in which items are removed is not part of what is checked.
            removed.sort();
            // Eight items in two groups: four ports, shown with a leading arrow, and the four
            // sheet entries, shown as symbol and entry name. S1 and the three channels account for
            // one of each.
            EXPECT_EQ(removed.join(u' '), QStringLiteral(">SIG >SIG_CH1 >SIG_CH2 >SIG_CH3 CH1.SIG CH2.SIG CH3.SIG S1.SIG"));
            // Top, the sheet of S1 and one copy of the channel sheet for each of CH1, CH2 and CH3
            // make five.
            EXPECT_EQ(Project->PhysicalDocuments.size(), 5u);
            ASSERT_EQ(Project->FlattenedDocument()->ChannelClasses.GetCount(), 1);
            auto* channels = static_cast<TLogicalClass*>(Project->FlattenedDocument()->ChannelClasses.GetItem(0));
            EXPECT_EQ(channels->Name, QStringLiteral("Chan"));
            EXPECT_EQ(channels->MemberNames.join(u' '), QStringLiteral("CH1 CH2 CH3"));
        }
        Project->ViolationManager()->ClearViolations();
    }
}

// ---- the driver

TEST_F(ProjectCompile, TheDocumentRequestComesFirstThenNotificationsSevenAndSix) {
    // Declared before the compile so that it is registered in time, and a local so that its
    // destructor unregisters it when the test ends.
    TRecordingServices services;
    Open(compile_design::WriteDesign(Folder, eFlatten_Hierarchical));
    // Both settings start false, so the log below shows the compile switching them on and putting
    // them back.
    Env.Sch->JunctionSettings->ShowDialog = false;
    Env.Sch->JunctionSettings->BatchMode = false;
    ASSERT_TRUE(Compile());
    EXPECT_EQ(Env.Client->Broadcasts, QStringList({"request 0", "document 7", "document 6"}));
    // The settings are undone in the reverse of the order in which they were made: batch, dialog,
    // dialog, batch.
    EXPECT_EQ(Env.Sch->JunctionSettings->Log, QStringList({"batch 1", "dialog 1", "dialog 0", "batch 0"}));
    // The parts of the whole design go to the annotation service in one call, after its file was
    // read. A call per document would show here as several lines with smaller counts.
    EXPECT_EQ(services.Calls, QStringList({"clear differences", "read annotation Design.PrjPcb",
                                           "designators of 5 parts", "fpga components", "core items"}));
    EXPECT_FALSE(Project->Compiling);
    EXPECT_EQ(Project->UpdateHoldCount, 0);
    EXPECT_EQ(Workspace.OwnershipWarnings, 1);
    EXPECT_EQ(Workspace.Focused, Project.get());
    // The structure file beside the project names the top-level document and each symbol.
    TProjectStructure structure(Project.get());
    structure.Load();
    ASSERT_NE(structure.FindItem(QStringLiteral("TopLevelDocument")), nullptr);
    EXPECT_EQ(structure.FindItem(QStringLiteral("TopLevelDocument"))->GetParameter(QStringLiteral("FileName")),
              QStringLiteral("Top.SchDoc"));
    int symbols = 0;
    for (int32_t i = 0; i < structure.GetCount(); ++i)
        if (structure.GetItem(i)->GetKind() == QLatin1String("SheetSymbol")) ++symbols;
    EXPECT_EQ(symbols, 4) << "S1 and the three channels";
    // The annotation file's designator, locked, is R1's in the physical document.
    bool renamed = false;
    // The flag is assigned for each part whose logical designator is R1, so the last one found
    // decides. It stays false if there is none.
    for (TSourceDocument* document : Project->PhysicalDocuments)
        for (int32_t i = 0; i < document->Parts.GetCount(); ++i)
            if (auto* part = static_cast<TPart*>(document->Parts.GetItem(i)); part->LogicalDesignator == "R1")
                renamed = part->GetPhysicalDesignator() == QLatin1String("R100") && part->DesignatorLocked;
    EXPECT_TRUE(renamed);
}

TEST_F(ProjectCompile, ARefusedRequestCancelsBeforeAnythingChanges) {
    Open(compile_design::WriteDesign(Folder, eFlatten_Hierarchical));
    // A complete compile first, so that there is a result the refused one could damage. The
    // document pointer and the physical count are kept to compare with afterwards.
    ASSERT_TRUE(Compile());
    TDocumentFlattened* before = Project->FlattenedDocument();
    const size_t physical = Project->PhysicalDocuments.size();
    Env.Client->Broadcasts.clear();
    // Requests and notifications arrive through the same broadcast, so the hook answers those that
    // support the request interface. A nonzero result is the refusal.
    Env.Client->OnBroadcast = [](const InterfacePtr<INotification>& Notification) {
        InterfacePtr<IDocumentRequest> request;
        if (Supports(Notification.Get(), request)) request->SetRequestResult(1);
    };
    bool cancelled = false;
    EXPECT_FALSE(Compile(&cancelled));
    EXPECT_TRUE(cancelled);
    // Neither 7 nor 6 follows: a compile refused at the request has not begun, so there is nothing
    // to close.
    EXPECT_EQ(Env.Client->Broadcasts, QStringList{"request 0"});
    EXPECT_EQ(Project->FlattenedDocument(), before);
    EXPECT_EQ(Project->PhysicalDocuments.size(), physical);
    EXPECT_EQ(Project->UpdateHoldCount, 0);
}

TEST_F(ProjectCompile, ACompileAskedForWhileOneRunsAnswersFalse) {
    Open(compile_design::WriteDesign(Folder, eFlatten_Flat));
    // Holds -1 until the hook has asked, then 0 or 1 for the answer. The final check for 0 thus
    // also proves that the hook ran.
    int nested = -1;
    Env.Client->OnBroadcast = [&](const InterfacePtr<INotification>& Notification) {
        InterfacePtr<IDocumentNotification> document;
        // Notification 7 comes while the outer compile is running. The test on nested lets the
        // hook ask once, so it could not call itself again if the inner compile did start.
        if (Supports(Notification.Get(), document) && document->GetCode() == 7 && nested < 0)
            nested = Project->StartCompile(2, nullptr) ? 1 : 0;
    };
    EXPECT_TRUE(Compile());
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(Env.Client->Broadcasts, QStringList({"request 0", "document 7", "document 6"}));
}

TEST_F(ProjectCompile, TheFreeDocumentsProjectCompilesOnlyADocumentOpenInAnEditor) {
    const QString path = File(QStringLiteral("Loose.SchDoc"), compile_design::ChanSheet().toUtf8());
    TSourceDocument* document = Workspace.Free.AddSourceDocument(path);
    ASSERT_NE(document, nullptr);
    // Starts as true so that the check after the call shows Compile writing false to it. A
    // document that is not open is a plain no and not a cancel.
    bool cancelled = true;
    EXPECT_FALSE(Workspace.Free.Compile(1, document, cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_FALSE(Workspace.Free.Compile(2, nullptr, cancelled));
    // Both calls above gave up before a broadcast was sent: one for a document without an editor,
    // one for the project as a whole.
    EXPECT_EQ(Env.Client->Broadcasts, QStringList());
    Env.Client->OpenDocument(QStringLiteral("SCH"), path);
    EXPECT_TRUE(Workspace.Free.Compile(1, document, cancelled));
    // No request comes first here, unlike the compile of a whole project.
    EXPECT_EQ(Env.Client->Broadcasts, QStringList({"document 7", "document 6"}));
    EXPECT_EQ(NetListText(*document), QStringLiteral("$GND R3-1|>SIG LOCAL R3-2"));
    Workspace.Free.ViolationManager()->ClearViolations();
}

TEST_F(ProjectCompile, AnEditorOfPhysicalViewsIsToldOfEachCompileAndItsFailureStopsNone) {
    TProject& project = MakeDesign({{QStringLiteral("One.SchDoc"), compile_design::Sheet({})}});
    // The raw pointer is kept to read the counters. The object itself is handed to the client's
    // document list on the next statement.
    auto* editor = new testing_support::TFakePhysicalInstanceEditor(Folder + QStringLiteral("/One.SchDoc"),
                                                                    QStringLiteral("SCH"));
    Env.Client->Documents.push_back(InterfacePtr<fake_editors::TFakeServerDocument>(editor));
    ASSERT_TRUE(Compile());
    EXPECT_EQ(editor->Refreshes, 1);
    EXPECT_TRUE(editor->Rooms.isEmpty());
    editor->Fails = true;
    // The editor now fails when it is told, yet the compile answers true and the refresh is still
    // counted.
    EXPECT_TRUE(Compile());
    EXPECT_EQ(editor->Refreshes, 2);
    EXPECT_EQ(project.TopLevelLogicalDocument->FileName(), QStringLiteral("One.SchDoc"));
}

// A project whose connectivity step is cancelled by the user, once.
class TCancellingProject : public TBoardProject {
public:
    // The flag is cleared before the cancel is requested, so it is used up even if the request
    // leaves by an exception. The next compile then runs through unless a test sets it again.
    void BuildConnectivity() override {
        if (CancelNext) {
            CancelNext = false;
            RequestCompileCancel();
        }
        TBoardProject::BuildConnectivity();
    }
    bool CancelNext = true;
};

TEST_F(ProjectCompile, ACancelDuringConnectivityClosesEveryBracketAndTheNextCompileRuns) {
    const QString path = compile_design::WriteDesign(Folder, eFlatten_Hierarchical);
    // Built by hand because the fixture's loader does not make this class. The fixture's own
    // Project stays null, which its destructor allows for.
    auto project = std::make_unique<TCancellingProject>();
    auto document = InterfacePtr<project_testing::TProjectFileDocument>(new project_testing::TProjectFileDocument(path));
    project->ServerDocument = document.Get();
    project->LoadFromFile(path);
    Env.Sch->JunctionSettings->ShowDialog = false;
    bool cancelled = false;
    // The plain form lets the abort through as EAbort. No result is returned, and the cancelled
    // flag keeps the value false, which is why a caller cannot rely on that flag alone.
    EXPECT_THROW(project->Compile(2, nullptr, cancelled), EAbort);
    EXPECT_FALSE(cancelled);
    // Notification 6 is sent although the compile left by an exception, so listeners that saw 7
    // are not left waiting. The checks below go through the other things a compile opens and must
    // close on the same path.
    EXPECT_EQ(Env.Client->Broadcasts, QStringList({"request 0", "document 7", "document 6"}));
    EXPECT_FALSE(Env.Sch->JunctionSettings->ShowDialog);
    EXPECT_FALSE(Env.Sch->JunctionSettings->BatchMode);
    EXPECT_FALSE(project->Compiling);
    EXPECT_FALSE(project->ProjectStructure().Collecting);
    EXPECT_EQ(project->UpdateHoldCount, 0);
    EXPECT_EQ(Workspace.OwnershipDepth, 0);
    EXPECT_EQ(Workspace.OwnershipWarnings, 1);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("Structure"))) << "a cancelled compile writes no structure";
    // The next compile runs whole and warns about locked files again.
    EXPECT_TRUE(project->CompileAndReport());
    // One warning for the cancelled compile and one for this one: the cancel must not leave the
    // warning switched off.
    EXPECT_EQ(Workspace.OwnershipWarnings, 2);
    EXPECT_NE(project->FlattenedDocument(), nullptr);
    EXPECT_TRUE(QFile::exists(path + QStringLiteral("Structure")));
    // The user's cancel through the reporting form answers false, silently.
    project->CancelNext = true;
    EXPECT_FALSE(project->CompileAndReport());
    EXPECT_EQ(project->UpdateHoldCount, 0);
    project->ViolationManager()->ClearViolations();
}

} // namespace project_compile_test
