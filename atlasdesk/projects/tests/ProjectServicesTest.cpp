// The project services: owned sub-projects from the structure with cycles of any depth
// stopped, device sheets and design items resolved with their questions, component
// mappings, document tests, the free documents given up, opening all documents and the
// component dialogs.
#include <gtest/gtest.h>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectServices.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/idl/AtlasdeskProjectInterfacesStubs.h"
#include "testing/FakeProjectEngines.h"
#include "testing/FakeProjectWorkspace.h"

using namespace atlasdesk;

namespace project_services_test {

// Keeps the fake workspace, the fake engines and the projects that a test opens. Tests mostly
// build a fresh TProjectServices for each call, so a result checked by a later call, such as
// DeviceSheetsPending, cannot live in the service object and has to be reachable through the
// project or shared state.
class ProjectServices : public project_testing::ProjectTest {
protected:
    // An open project of that file (written) in the workspace.
    TProject& Open(const QString& Name, int32_t Kind = eIdProjectBoardLevel) {
        // The vector holds pointers, so the reference returned here stays valid when later calls
        // make the vector grow; the cycle test keeps four of them at once.
        Projects.push_back(MakeProject(File(Name, "[Design]\r\nVersion=1.0\r\n"), Kind));
        OpenProjectInWorkspace(Projects.back().get());
        return *Projects.back();
    }
    // Stores the text just as given, so relative paths, "./" prefixes and odd letter case reach
    // the service unresolved.
    static void AddSubProject(TProject& Project, const QString& Text) {
        Project.ProjectStructure()
            .AddItem(QStringLiteral("SubProject"))
            ->SetParameter(QStringLiteral("ProjectPath"), Text);
    }
    // Cuts each path after its last slash and keeps the order, so the comparisons check names and
    // sequence but not folders.
    QStringList Owned(const TProject& Project) const {
        QStringList names;
        for (const QString& path : Project.OwnedProjects)
            names << path.section(u'/', -1);
        return names;
    }

    testing_support::TFakeProjectWorkspace Workspace;
    testing_support::TFakeProjectEngines Engines;
    // Declared last and so destroyed first: the projects go while the fake workspace and engines
    // still exist.
    std::vector<std::unique_ptr<TProject>> Projects;
};

// P's sub-projects come from its structure, while A, B and C get their owned lists set directly.
// In "three deep" P names A, A owns B, B owns C and C owns P, so the walk from A comes back to P
// and A is left out. In the last case A and B own each other without reaching P: A stays owned, no
// message comes, and the walk still has to end.
TEST_F(ProjectServices, SubProjectsThatLeadBackAtAnyDepthAreLeftOutWithOneMessage) {
    const struct {
        const char* Name;
        // The sub-projects of P's structure, and the owned lists of the open projects A, B, C.
        QStringList Items;
        QStringList OwnedByA, OwnedByB, OwnedByC;
        // The file names expected in P's list, in order and joined by blanks.
        const char* Owned;
        const char* Message; // the cycle named, empty for none
    } cases[] = {
        {"plain", {"A.PrjPcb", "B.PrjPcb"}, {}, {}, {}, "A.PrjPcb B.PrjPcb", ""},
        {"a missing file is skipped", {"A.PrjPcb", "Missing.PrjPcb"}, {}, {}, {}, "A.PrjPcb", ""},
        {"each once", {"A.PrjPcb", "a.PrjPcb", "./A.PrjPcb"}, {}, {}, {}, "A.PrjPcb", ""},
        {"itself", {"P.PrjPcb"}, {}, {}, {}, "", "P.PrjPcb > P.PrjPcb"},
        {"direct",
         {"A.PrjPcb", "B.PrjPcb"},
         {"P.PrjPcb"},
         {},
         {},
         "B.PrjPcb",
         "P.PrjPcb > A.PrjPcb > P.PrjPcb"},
        {"three deep",
         {"A.PrjPcb"},
         {"B.PrjPcb"},
         {"C.PrjPcb"},
         {"P.PrjPcb"},
         "",
         "P.PrjPcb > A.PrjPcb > B.PrjPcb > C.PrjPcb > P.PrjPcb"},
        {"a cycle among the others ends the walk",
         {"A.PrjPcb"},
         {"B.PrjPcb"},
         {"A.PrjPcb"},
         {},
         "A.PrjPcb",
         ""},
    };
    TProject& p = Open(QStringLiteral("P.PrjPcb"));
    TProject& a = Open(QStringLiteral("A.PrjPcb"));
    TProject& b = Open(QStringLiteral("B.PrjPcb"));
    TProject& c = Open(QStringLiteral("C.PrjPcb"));
    // Turns file names into full paths, the form in which OwnedProjects holds them.
    const auto paths = [&](const QStringList& Names) {
        QStringList list;
        for (const QString& name : Names)
            list << Folder + u'/' + name;
        return list;
    };
    for (const auto& t : cases) {
        // A new recorder for each case, so that Asked counts the boxes of this case alone.
        testing_support::DialogAnswers answers(mrOk);
        // The same four projects serve all cases, so sub-projects of the case before would
        // otherwise be walked again.
        p.ProjectStructure().Clear();
        for (const QString& item : t.Items)
            AddSubProject(p, item);
        a.OwnedProjects = paths(t.OwnedByA);
        b.OwnedProjects = paths(t.OwnedByB);
        c.OwnedProjects = paths(t.OwnedByC);
        // P's own list is not emptied between cases, so the refresh has to replace it: "itself"
        // expects an empty list although "each once" left A there.
        TProjectServices(p).RefreshOwnedProjects(false);
        EXPECT_EQ(Owned(p).join(u' '), QLatin1String(t.Owned)) << t.Name;
        if (*t.Message) {
            // An assertion rather than an expectation, because the next lines index the first
            // entry.
            ASSERT_EQ(answers.Asked.size(), 1u) << t.Name;
            EXPECT_EQ(answers.Asked[0].Caption, "Sub-project cycle");
            // Compares just the end of the message, where the chain of names stands; the wording
            // before it is free to change.
            EXPECT_TRUE(answers.Asked[0].Msg.endsWith(QLatin1String(t.Message)))
                << answers.Asked[0].Msg.toStdString();
        } else {
            EXPECT_EQ(answers.Asked.size(), 0u) << t.Name;
        }
        // The membership test has to agree with the refreshed list both ways, for A kept and for A
        // left out.
        EXPECT_EQ(TProjectServices(p).IsOwnedProject(&a), Owned(p).contains("A.PrjPcb")) << t.Name;
    }
}

TEST_F(ProjectServices, ASubProjectTheWorkspaceDoesNotHaveIsOpenedHiddenAndThePanelRefreshed) {
    TProject& p = Open(QStringLiteral("P.PrjPcb"));
    File(QStringLiteral("sub/New.PrjPcb"), "[Design]\r\n");
    AddSubProject(p, QStringLiteral("sub/New.PrjPcb"));
    // The file exists but no project of that path is open in the workspace, which is what leads to
    // the hidden opening.
    EXPECT_TRUE(TProjectServices(p).RefreshOwnedProjects(true));
    EXPECT_EQ(Env.Client->Hidden, QStringList{Folder + "/sub/New.PrjPcb"});
    EXPECT_EQ(Workspace.Refreshed, QStringList{"P.PrjPcb"});
    // Nothing new the second time (the fake workspace never makes the project).
    Env.Client->Hidden.clear();
    Open(QStringLiteral("sub/New.PrjPcb"));
    EXPECT_FALSE(TProjectServices(p).RefreshOwnedProjects(true));
    // Refreshed is not cleared after the first call, so a size of 1 means that the second call
    // added no panel refresh.
    EXPECT_EQ(Workspace.Refreshed.size(), 1);
}

TEST_F(ProjectServices, ASubProjectLinkedInTheStructureEditorIsOwnedWhenTheStructureIsReadAgain) {
    TProject& p = Open(QStringLiteral("P.PrjPcb"));
    TProject& a = Open(QStringLiteral("A.PrjPcb"));
    (void)a;
    // The structure editor's link keeps the project's full path under "Path".
    p.ProjectStructure()
        .AddItem(QStringLiteral("SubProject"))
        ->SetParameter(QStringLiteral("Path"), Folder + QStringLiteral("/A.PrjPcb"));
    // Emptied so that the refresh has something new to find; with nothing new it answers false, as
    // the test above shows.
    p.OwnedProjects.clear();
    EXPECT_TRUE(TProjectServices(p).RefreshOwnedProjects(false));
    EXPECT_EQ(Owned(p), QStringList{QStringLiteral("A.PrjPcb")});
}

// ---- device sheets

class TFakeDeviceSheetLookup : public TNonRefCountedObject<IDeviceSheetLookupStub> {
public:
    // Installs itself as the global lookup for its lifetime and puts the previous one back when
    // destroyed, so several of these must end in the reverse order of their creation.
    TFakeDeviceSheetLookup() { FPrevious = SetDeviceSheetLookup(this); }
    ~TFakeDeviceSheetLookup() override { SetDeviceSheetLookup(FPrevious); }
    // A name that is not in the map gives an empty string, which stands for "not found".
    QString FindDeviceSheet(const QString& Raw) override { return Found.value(Raw); }
    void SetUpDeviceSheetFolders() override {
        // Merges AfterSetup into Found, as if the user had added folders: sheets listed there are
        // found from the next scan on.
        ++Setups;
        Found.insert(AfterSetup);
    }
    bool DesignItemServiceAvailable() override { return ItemsAvailable; }
    QString FindDesignItemSheet(const QString& Id, const QString& Library, const QString&) override {
        return Found.value(Id + u'@' + Library);
    }
    QMap<QString, QString> Found, AfterSetup;
    bool ItemsAvailable = true;
    int Setups = 0;

private:
    IDeviceSheetLookup* FPrevious;
};

TEST_F(ProjectServices, DeviceSheetsAreAddedAndTheMissingOnesAskedAbout) {
    TProject& p = Open(QStringLiteral("P.PrjPcb"));
    const auto symbol = [&](const char* Type, const char* Raw, const char* Item = "",
                            const char* Library = "") {
        TProjectStructureItem* item = p.ProjectStructure().AddItem(QStringLiteral("SheetSymbol"));
        item->SetParameter(QStringLiteral("RawFileName"), QLatin1String(Raw));
        item->SetParameter(QStringLiteral("DesignItemId"), QLatin1String(Item));
        item->SetParameter(QStringLiteral("SourceLibraryName"), QLatin1String(Library));
        item->SetParameter(QStringLiteral("SymbolType"), QLatin1String(Type));
    };
    // An ordinary sheet symbol is neither looked up nor reported: Plain.SchDoc turns up in no
    // message and in no document list below.
    symbol("Normal", "Plain.SchDoc");
    // The type is in lower case here and must still count as a device sheet.
    symbol("device sheet", "Usb.SchDoc");
    symbol("Device Sheet", "Eth.SchDoc");
    symbol("Device Sheet", "Ram.SchDoc");
    symbol("Design Item", "Cpu.SchDoc", "CPU-1", "Parts.IntLib");
    TFakeDeviceSheetLookup lookup;
    // Usb.SchDoc and the design item are found at once, Eth.SchDoc after the set-up, and
    // Ram.SchDoc never. The first question therefore names two sheets and the second one, which
    // also covers the plural and singular wording.
    lookup.Found = {{"Usb.SchDoc", Folder + "/sheets/Usb.SchDoc"},
                    {"CPU-1@Parts.IntLib", Folder + "/items/Cpu.SchDoc"}};
    lookup.AfterSetup = {{"Eth.SchDoc", Folder + "/more/Eth.SchDoc"}};

    // Yes once: the folders are set up and the scan repeats; then No.
    int asked = 0;
    std::vector<TDialogRequest> requests;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        requests.push_back(Request);
        // Ram.SchDoc stays missing, so it is the No that ends the questions here.
        return ++asked == 1 ? mrYes : mrNo;
    });
    TProjectServices(p).ResolveDeviceSheets();
    // The hook refers to locals of this test, so it must be taken out before they go.
    SetDialogHook(previous);

    // Only the Yes sets up folders; the No must not.
    EXPECT_EQ(lookup.Setups, 1);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Caption, "Device sheets not found");
    EXPECT_EQ(requests[0].Msg, "The following Device Sheets could not be found:\n\r\n\r    Eth.SchDoc\n\r    "
                               "Ram.SchDoc\n\r\n\rDo you wish to add new Device Sheets Folders?");
    EXPECT_EQ(requests[1].Msg, "The following Device Sheet could not be found:\n\r\n\r    Ram.SchDoc\n\r\n\r"
                               "Do you wish to add new Device Sheets Folders?");
    // Cpu.SchDoc was there from the first scan and still comes after Eth.SchDoc, so the list does
    // not follow the moment a sheet was found.
    EXPECT_EQ(Paths(p.LogicalDocuments()),
              (QStringList{Folder + "/sheets/Usb.SchDoc", Folder + "/more/Eth.SchDoc",
                           Folder + "/items/Cpu.SchDoc"}));
    // Ram.SchDoc is still missing, but a declined question leaves nothing pending.
    EXPECT_FALSE(TProjectServices(p).DeviceSheetsPending());

    // Found again: nothing is added twice; a release asks nothing.
    ReleaseManager().ReleaseRunning = true;
    testing_support::DialogAnswers answers(mrYes);
    TProjectServices(p).ResolveDeviceSheets();
    // The flag belongs to the shared release manager and would otherwise carry over into later
    // tests.
    ReleaseManager().ReleaseRunning = false;
    EXPECT_EQ(p.LogicalDocuments().size(), 3u);
    EXPECT_EQ(answers.Asked.size(), 0u);
}

TEST_F(ProjectServices, AMissingDesignItemIsAnErrorOrWaitsForTheService) {
    TProject& p = Open(QStringLiteral("P.PrjPcb"));
    for (const char* id : {"CPU-1", "CPU-2"}) {
        TProjectStructureItem* item = p.ProjectStructure().AddItem(QStringLiteral("SheetSymbol"));
        // With no library set the fake looks for "CPU-1@" in an empty map, so neither item can be
        // found.
        item->SetParameter(QStringLiteral("DesignItemId"), QLatin1String(id));
        item->SetParameter(QStringLiteral("SymbolType"), QStringLiteral("Design Item"));
    }
    TFakeDeviceSheetLookup lookup;
    TProjectServices(p).ResolveDeviceSheets();
    // Both items share one box, and the box offers no folder set-up, unlike the one for device
    // sheets.
    EXPECT_EQ(Boxes(),
              QStringList{"Device sheets not found:The following Design Item Device Sheets could not be "
                          "found:\n\r\n\r    CPU-1\n\r    CPU-2\n\r"});
    // The service was available and did not have the items, so there is nothing to wait for. Once
    // it is unavailable, the same symbols give no box and stay pending.
    EXPECT_FALSE(TProjectServices(p).DeviceSheetsPending());
    Answers.Asked.clear();
    lookup.ItemsAvailable = false;
    TProjectServices(p).ResolveDeviceSheets();
    EXPECT_EQ(Boxes(), QStringList());
    EXPECT_TRUE(TProjectServices(p).DeviceSheetsPending());
}

// ---- documents

TEST_F(ProjectServices, ComponentMappingsOnlyForAPcbDocumentOfTheProject) {
    TProject& p = Open(QStringLiteral("P.PrjPcb"));
    TSourceDocument* sheet = p.AddSourceDocument(File(QStringLiteral("Top.SchDoc"), "{}"));
    EXPECT_EQ(TProjectServices(p).GetComponentMappings(sheet->FullPath()), nullptr);
    // The two refusals differ: the sheet belongs to the project but is no PCB document, and this
    // one has a PCB name but is not in the project.
    EXPECT_EQ(TProjectServices(p).GetComponentMappings(Folder + "/Elsewhere.PcbDoc"), nullptr);
    // The refusal must come before any compiling, so neither a notification nor an engine call may
    // have been recorded.
    EXPECT_EQ(Env.Client->DocumentNotificationCodes, std::vector<int32_t>()) << "nothing compiled";
    EXPECT_EQ(Engines.Calls, QStringList());
}

TEST_F(ProjectServices, DocumentTestsGoByKind) {
    Env.Client->DocumentKinds.insert("PDF", "PDF");
    Env.Client->DocumentKinds.insert("H", "H");
    // The kind decides, not the extension: "XYZ_UNKNOWN" counts as generic, while the bare
    // "unknown" given to LOW does not.
    Env.Client->DocumentKinds.insert("XYZ", "XYZ_UNKNOWN");
    Env.Client->DocumentKinds.insert("LOW", "unknown");
    TProject& p = Open(QStringLiteral("P.PrjPcb"));
    const struct {
        const char* File;
        bool Generic, Header;
    } cases[] = {{"a.txt", true, false},  {"a.pdf", true, false}, {"a.xyz", true, false},
                 {"a.low", false, false}, {"a.h", false, true},   {"a.SchDoc", false, false}};
    for (const auto& c : cases) {
        // The path is joined without writing a file, so these tests work on documents that are not
        // on disk.
        TSourceDocument* document = p.AddSourceDocument(Folder + u'/' + QLatin1String(c.File));
        EXPECT_EQ(TProjectServices(p).IsGenericDocument(document), c.Generic) << c.File;
        EXPECT_EQ(TProjectServices(p).IsHeaderDocument(document), c.Header) << c.File;
        EXPECT_FALSE(TProjectServices(p).IsGeneratedDocument(document)) << c.File;
    }
    // A text file like a.txt above, but added as generated: the way it was added makes the
    // difference, not its name.
    TSourceDocument* generated = p.AddGeneratedDocument(Folder + "/out/Report.txt");
    EXPECT_TRUE(TProjectServices(p).IsGeneratedDocument(generated));
}

TEST_F(ProjectServices, OpeningAllDocumentsShowsEachAndWarnsOnce) {
    TProject& p = Open(QStringLiteral("P.PrjPcb"));
    p.AddSourceDocument(File(QStringLiteral("a.txt")));
    p.AddSourceDocument(File(QStringLiteral("b.txt")));
    TProjectServices(p).OpenAllDocuments();
    EXPECT_EQ(Env.Client->Shown, (QStringList{Folder + "/a.txt", Folder + "/b.txt"}));
    // Two documents are shown under a single warning, and the depth has to be back at zero once
    // all are open.
    EXPECT_EQ(Workspace.OwnershipWarnings, 1);
    EXPECT_EQ(Workspace.OwnershipDepth, 0);
}

TEST_F(ProjectServices, TheFreeDocumentsGiveUpThePathsTheProjectLists) {
    TProject& p = Open(QStringLiteral("P.PrjPcb"));
    // The project does not list this one, so it has to stay among the free documents.
    TSourceDocument* kept = Workspace.Free.AddSourceDocument(File(QStringLiteral("other.txt")));
    Workspace.Free.AddSourceDocument(File(QStringLiteral("a.txt")));
    p.LogicalDocumentList().AddProjectFileDocument(p.CreateDocument(Folder + "/a.txt", 2));
    // Drops the refreshes recorded during the preparation, so that the count below belongs to the
    // release alone.
    Workspace.Refreshed.clear();
    TProjectServices(p).ReleaseDocumentsFromFreeDocuments();
    EXPECT_EQ(Workspace.Free.LogicalDocuments(), std::vector<TSourceDocument*>{kept});
    EXPECT_EQ(Workspace.Refreshed.count("Free Documents"), 1);
    // The free copy goes, but the project's own document of the same path must survive.
    EXPECT_NE(p.FindDocumentByPath(Folder + "/a.txt"), nullptr);
}

TEST_F(ProjectServices, OnlyConfirmedVariationsMarkTheProject) {
    TProject& p = Open(QStringLiteral("P.PrjPcb"));
    const struct {
        // The forms share one signature, so a member pointer lets one loop run them all. The
        // annotation form is the exception in the table: confirmed, it still leaves the project
        // unmarked.
        bool (TProjectServices::*Run)(TConnective*, const QString&);
        bool Answer, Marked;
    } cases[] = {{&TProjectServices::RunComponentVariationForm, true, true},
                 {&TProjectServices::RunComponentVariationForm, false, false},
                 {&TProjectServices::RunParameterVariationForm, true, true},
                 {&TProjectServices::RunDesignatorAnnotationForm, true, false}};
    for (const auto& c : cases) {
        // Reset for each row, because a confirmed variation before it leaves the flag set.
        Documents.front()->Modified = false;
        Engines.Answer = c.Answer;
        TProjectServices services(p);
        EXPECT_EQ((services.*c.Run)(nullptr, QStringLiteral("U1")), c.Answer);
        EXPECT_EQ(Documents.front()->Modified, c.Marked);
    }
}

} // namespace project_services_test
