// The workspace's own rules: the project list with the free documents first, focus after a
// project closes, lookups by path, the bulk warning's nesting and the compile modes.
#include <gtest/gtest.h>

#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <QMap>

#include "atlasdesk/AtlasdeskModule.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/panels/WorkspaceForm.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectDocument.h"
#include "atlasdesk/projects/ProjectServices.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspaceCommands.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/HostServiceInterfacesStubs.h"
#include "testing/BroadcastingClient.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

// Makes its own workspace the current one, which is how documents created in a test reach it
// without being handed it. The member exists before the constructor body runs and is destroyed
// after the destructor body, so the global pointer does not outlive it. References held in a test
// body are released earlier still, so their projects close while the workspace is current.
class WorkspaceModel : public ::testing::Test {
protected:
    WorkspaceModel() { SetCurrentWorkspace(&Workspace); }
    ~WorkspaceModel() override { SetCurrentWorkspace(nullptr); }
    // Writes a minimal project file and opens a document on it. The caller has to keep the
    // returned reference, because the project lives only as long as its document. The kind is an
    // FPGA project whatever the name says.
    InterfacePtr<IServerDocument> Open(const QString& Name) {
        const QString path = testing_support::WriteFile(FFolder + u'/' + Name, "[Design]\r\nVersion=1.0\r\n");
        return TServerDocument::Make<TProjectDocument>(InterfacePtr<IServerModule>(), path,
                                                       QStringLiteral("FPGAPROJECT"), int32_t(eIdProjectFPGA),
                                                       false);
    }
    QStringList Names() const {
        QStringList names;
        for (TProject* project : Workspace.ProjectList())
            names << project->GetProjectFileName();
        return names;
    }
    // Gives an empty text when no project has the focus, so a failed expectation prints instead of
    // dereferencing null.
    QString Focused() const {
        return Workspace.GetFocusedProject() ? Workspace.GetFocusedProject()->GetProjectFileName()
                                             : QString();
    }

    QString FFolder = testing_support::MakeTempDir();
    TWorkspace Workspace{nullptr};
};

} // namespace

TEST_F(WorkspaceModel, TheFreeDocumentsComeFirstAndClosingTheFocusedProjectFocusesTheLastOne) {
    EXPECT_EQ(Names(), QStringList{"Free Documents"});
    EXPECT_EQ(Focused(), "Free Documents");
    InterfacePtr<IServerDocument> a = Open("A.PrjFpg"), b = Open("B.PrjFpg");
    EXPECT_EQ(Names(), (QStringList{"Free Documents", "A.PrjFpg", "B.PrjFpg"}));
    // Index 0 is the free documents' project, so A is at 1 and B at 2.
    Workspace.SetFocusedProjectTo(Workspace.ProjectList()[2]);
    EXPECT_EQ(Focused(), "B.PrjFpg");
    b = nullptr; // the project document frees its project
    EXPECT_EQ(Focused(), "A.PrjFpg");
    // With A gone, the free documents' project is the last one left in the list and takes the
    // focus.
    a = nullptr;
    EXPECT_EQ(Focused(), "Free Documents");
    EXPECT_EQ(Names(), QStringList{"Free Documents"});
}

// The file is read as text in UTF-8 (a byte-order mark dropped) or, when it is not valid
// UTF-8, in the 8-bit code page; a path that names no file, or a folder, loads nothing.
TEST_F(WorkspaceModel, TheWorkspaceFileIsReadAsUtf8OrAsThe8BitCodePage) {
    // Flattens the parameters in list order to "section/name=value" joined by bars. The section
    // appears without its "Generic_" prefix: Mode=2 under [Generic_Opts] reads "Opts/Mode=2".
    const auto parameters = [this] {
        QStringList all;
        for (const auto& parameter : Workspace.GenericParameters)
            all << parameter->Section + u'/' + parameter->Name + u'=' + parameter->Value;
        return all.join(u'|');
    };
    // Text holds the raw bytes of the file, Parameters the expected result in UTF-8. In the 8-bit
    // case the byte E9 would start a three-byte UTF-8 sequence but is followed by a carriage
    // return, so the text is not valid UTF-8 and is read in the code page, where E9 is the same
    // accented letter.
    struct TCase {
        const char* Name;
        QByteArray Text;
        const char* Parameters;
    } const cases[] = {
        {"UTF-8", "[ProjectGroup]\r\nVersion=1.0\r\n[Generic_Opts]\r\nName=Caf\xc3\xa9\r\nMode=2\r\n",
         "Opts/Name=Caf\u00e9|Opts/Mode=2"},
        {"with a byte-order mark", "\xef\xbb\xbf[ProjectGroup]\r\nVersion=1.0\r\n[Generic_A]\r\nB=C\r\n",
         "A/B=C"},
        {"8-bit", "[ProjectGroup]\r\nVersion=1.0\r\n[Generic_Opts]\r\nName=Caf\xe9\r\n",
         "Opts/Name=Caf\u00e9"},
        {"line feeds alone", "[ProjectGroup]\nVersion=1.0\n[Generic_A]\nB=C", "A/B=C"},
        {"a section and a name twice, the first read",
         "[ProjectGroup]\nVersion=1.0\n[Generic_A]\nB=C\nb=D\n[Generic_A]\nB=E\n", "A/B=C"},
    };
    // The cases share one workspace and one path, so each load must replace the parameters of the
    // load before it and not add to them.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = testing_support::WriteFile(FFolder + QStringLiteral("/Read.DsnWrk"), c.Text);
        EXPECT_TRUE(Workspace.LoadFromFile(path));
        // In the last case "b=D" repeats the name B in another case and the second [Generic_A]
        // repeats the section; both are passed over and C stays.
        EXPECT_EQ(parameters(), QString::fromUtf8(c.Parameters));
    }
    EXPECT_FALSE(Workspace.LoadFromFile(FFolder + QStringLiteral("/Missing.DsnWrk")));
    EXPECT_FALSE(Workspace.LoadFromFile(FFolder));
    // The parameters are still those of the last case in the table, so a load that fails must
    // return before it clears anything.
    EXPECT_EQ(parameters(), "A/B=C") << "nothing changed";
}

// A save of the workspace file cut off by a kill left its unfinished copy beside it: the
// next load removes it and says so, as it does for a document's.
TEST_F(WorkspaceModel, AWorkspaceSaveCutOffByAKillIsTidiedAwayAndSaid) {
    const QString path = testing_support::WriteFile(FFolder + QStringLiteral("/Kept.DsnWrk"),
                                                    "[ProjectGroup]\r\nVersion=1.0\r\n");
    // Yields the id of a process that has certainly ended: the child exits at once and waitpid
    // reaps it. The id goes into the leftover's name, where that of a running process could stand
    // for a save still under way.
    const pid_t dead = [] {
        const pid_t child = fork();
        // _exit skips the exit handlers and the flushing of buffers that the child inherited from
        // the test program.
        if (child == 0) _exit(0);
        waitpid(child, nullptr, 0);
        return child;
    }();
    // With process id 4321 the name would be ".Kept.DsnWrk.4321.saving", in the same folder as the
    // workspace file.
    const QString leftover = QStringLiteral(".Kept.DsnWrk.%1.saving").arg(dead);
    testing_support::WriteFile(FFolder + u'/' + leftover, "[ProjectGr");
    // A Qt message handler is a plain function pointer, so the lambda cannot capture; it can reach
    // a static variable without doing so. Being static, the list keeps its contents between runs
    // of the test and is cleared first.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext&, const QString& Text) {
            if (Type == QtWarningMsg) warnings << Text;
        });
    // The result is kept until the earlier handler is back, so the expectations run with normal
    // message handling.
    const bool loaded = Workspace.LoadFromFile(path);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(QFileInfo::exists(FFolder + u'/' + leftover));
    EXPECT_TRUE(
        warnings.contains(QStringLiteral("A save of Kept.DsnWrk was interrupted: Kept.DsnWrk holds what was "
                                         "saved before it, and the unfinished copy (%1) was removed")
                              .arg(leftover)))
        << warnings.join(u'\n').toStdString();
}

// A new project, not saved yet, has only its name: the workspace file names the projects
// that are saved, each where it is.
TEST_F(WorkspaceModel, ANewProjectIsWrittenIntoTheWorkspaceOnlyWhereItIsSaved) {
    const InterfacePtr<IServerDocument> saved = Open("Saved/A.PrjFpg");
    // The document gets a bare file name with no folder, and no file is written for it.
    const InterfacePtr<IServerDocument> fresh = TServerDocument::Make<TProjectDocument>(
        InterfacePtr<IServerModule>(), QStringLiteral("Script_Project1.PrjScr"),
        QStringLiteral("SCRIPTPROJECT"), int32_t(eIdProjectScript), false);
    ASSERT_EQ(Names(), (QStringList{"Free Documents", "A.PrjFpg", "Script_Project1.PrjScr"}));
    const QString path = FFolder + QStringLiteral("/W.DsnWrk");
    Workspace.SaveToFile(path);
    const QString text = QString::fromUtf8(testing_support::ReadFile(path));
    // The path is written relative to the workspace file's folder, with a forward slash.
    EXPECT_TRUE(text.contains(QStringLiteral("ProjectPath=Saved/A.PrjFpg"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Script_Project1"))) << text.toStdString();
}

TEST_F(WorkspaceModel, ProjectsAreFoundByTheirPathIgnoringCaseButNotOtherwiseRewritten) {
    const InterfacePtr<IServerDocument> a = Open("A.PrjFpg");
    const QString path = a->GetFileName();
    EXPECT_TRUE(Workspace.FindProjectByPath(path.toUpper()));
    // This spelling names the same file on disk, but the lookup compares texts: neither "/./" nor
    // backslashes are normalised.
    EXPECT_FALSE(Workspace.FindProjectByPath(FFolder + "/./A.PrjFpg"));
    EXPECT_FALSE(Workspace.FindProjectByPath(QString(path).replace(u'/', u'\\')));
    EXPECT_FALSE(Workspace.FindProjectByPath(QString()));
}

TEST(WorkspacePathKey, PathsMatchAsTheirCaseFoldedTextsDoAndMatchingPathsHashAlike) {
    // The Kelvin sign lies outside ASCII yet matches a plain letter, so a path in pure ASCII can
    // equal one that is not.
    const QString kelvin = QString(QChar(0x212A)); // folds onto "k"
    // The row with brackets guards against a shortcut: "[" is 5B and "{" is 7B, "@" is 40 and "`"
    // is 60, the same distance of 20 hex as between "A" and "a". A comparison that merely ignored
    // that bit would wrongly match them.
    const struct {
        QString A, B;
        bool Match;
    } cases[] = {
        {"/tmp/P1/top.vhd", "/TMP/p1/TOP.VHD", true},
        {"/tmp/P1/top.vhd", "/tmp/P1/top.vhd", true},
        {"/a/b", "/A/B", true},                       // shorter than one word
        {"/AZaz/AZaz/AZaz", "/azAZ/azAZ/azAZ", true}, // the first and last letters
        {"/tmp/P1/top.vhd", "/tmp/P2/top.vhd", false},
        {"/tmp/P1/top.vhd", "/tmp/P1/top.vh", false},
        {"/tmp/[x]/@z", "/tmp/{x}/`z", false}, // next to the letters in the code table
        {"/tmp/" + kelvin + "/x.vhd", "/tmp/k/x.vhd", true},
        {"/tmp/" + kelvin + "/x.vhd", "/TMP/K/X.VHD", true},
        {QString::fromUtf8("/tmp/\xc3\x84rger/x"), QString::fromUtf8("/TMP/\xc3\xa4RGER/X"), true},
        {QString::fromUtf8("/tmp/\xc3\x84rger/x"), "/tmp/arger/x", false},
        {"", "", true},
    };
    for (const auto& c : cases) {
        const TPathKey a(c.A), b(c.B);
        EXPECT_EQ(a == b, c.Match) << c.A.toStdString() << " / " << c.B.toStdString();
        // Holds the key to Qt's own case-insensitive comparison, so the expected column of the
        // table is checked as well.
        EXPECT_EQ(a == b, c.A.compare(c.B, Qt::CaseInsensitive) == 0) << c.A.toStdString();
        // Equal keys must hash alike under the same seed, or a hash table would miss them.
        // Different keys may collide, so nothing is expected of their hashes.
        if (c.Match) {
            EXPECT_EQ(qHash(a, 7), qHash(b, 7)) << c.A.toStdString();
        }
    }
}

TEST_F(WorkspaceModel, AProjectRenamedOrClosedIsFoundOnlyUnderWhatItIsNow) {
    InterfacePtr<IServerDocument> a = Open("A.PrjFpg");
    const InterfacePtr<IServerDocument> b = Open("B.PrjFpg");
    const QString path = a->GetFileName(), renamed = FFolder + "/Renamed.PrjFpg";
    TProject* project = Workspace.FindProjectByPath(path);
    ASSERT_TRUE(project);
    // A Save As renames the document without telling the workspace.
    a->SetFileName(renamed);
    // The rename reaches the document alone, so the lookup has to follow the document's present
    // name and not one remembered from when the project was opened.
    EXPECT_FALSE(Workspace.FindProjectByPath(path));
    EXPECT_EQ(Workspace.FindProjectByPath(renamed.toLower()), project);
    a->SetFileName(path);
    EXPECT_EQ(Workspace.FindProjectByPath(path), project);
    EXPECT_FALSE(Workspace.FindProjectByPath(renamed));
    // Closed, it is found no more; a project opened again at the path is the one found.
    a = nullptr;
    EXPECT_FALSE(Workspace.FindProjectByPath(path));
    // From here on the earlier project pointer refers to a freed object and must not be used.
    a = Open("A.PrjFpg");
    TProject* again = Workspace.FindProjectByPath(path);
    ASSERT_TRUE(again);
    // The new project is recognised by its document. Its address would prove nothing, since a new
    // object may be placed where the freed one was.
    EXPECT_EQ(again->GetServerDocument().Get(), a.Get());
    EXPECT_EQ(Workspace.FindProjectByPath(b->GetFileName())->GetProjectFileName(), "B.PrjFpg");
}

TEST_F(WorkspaceModel, TheContextProjectIsTheCurrentOneWhileItIsSet) {
    const InterfacePtr<IServerDocument> a = Open("A.PrjFpg"), b = Open("B.PrjFpg");
    TProject* first = Workspace.ProjectList()[1];
    TProject* second = Workspace.ProjectList()[2];
    Workspace.SetFocusedProjectTo(first);
    // The context takes precedence over the focus without moving it: the current project becomes B
    // while A keeps the focus.
    Workspace.SetProjectContext(second);
    EXPECT_EQ(Workspace.GetCurrentProject(), second);
    EXPECT_EQ(Workspace.GetFocusedProject(), first);
    // Null ends the context, and the focused project is the current one again.
    Workspace.SetProjectContext(nullptr);
    EXPECT_EQ(Workspace.GetCurrentProject(), first);
}

TEST_F(WorkspaceModel, BulkWarningsNestAndAreClosedByTheirGuardAlsoOnAnException) {
    // The result says whether a running bulk warning took the name; at depth 0 there is none, so
    // it is false.
    EXPECT_FALSE(Workspace.FileOwnershipBulkWarnRegister("x")) << "outside a bulk warning";
    try {
        TFileOwnershipBulkWarning outer(Workspace);
        {
            // The inner guard raises the depth to 2 and its scope ends at 1, so the bulk warning
            // goes on until the outer guard is destroyed.
            TFileOwnershipBulkWarning inner(Workspace);
            EXPECT_TRUE(Workspace.FileOwnershipBulkWarnRegister("x"));
            EXPECT_EQ(Workspace.BulkWarningDepth(), 2);
        }
        EXPECT_EQ(Workspace.BulkWarningDepth(), 1);
        // Thrown while the outer guard is alive, so only its destructor, run by stack unwinding,
        // can bring the depth from 1 to 0.
        throw std::runtime_error("an open failed");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(Workspace.BulkWarningDepth(), 0) << "the next open warns again";
    EXPECT_FALSE(Workspace.FileOwnershipBulkWarnRegister("x"));
}

TEST_F(WorkspaceModel, TheUpdateHoldIsReleasedByItsGuardAlsoOnAnException) {
    try {
        TWorkspaceUpdateHold outer(Workspace);
        // Both guards share one scope, and unwinding has to release both to take the count from 2
        // to 0.
        TWorkspaceUpdateHold inner(Workspace);
        EXPECT_EQ(Workspace.UpdateHoldCount(), 2);
        throw std::runtime_error("a rename failed");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(Workspace.UpdateHoldCount(), 0) << "renames are processed again";
}

TEST_F(WorkspaceModel, APanelRefreshAskedForDuringAHoldRunsOnceAtItsEnd) {
    // The fixture's setup may have refreshed the panels already, so the test counts from here.
    const int before = Workspace.PanelRefreshCount();
    {
        TPanelHold outer(Workspace);
        TPanelHold inner(Workspace);
        Workspace.RefreshPanels();
        Workspace.RefreshPanels();
        // A refresh of one project node is held back like a full one. Together the three requests
        // add one refresh, made when the outer hold ends; the end of the inner hold leaves the
        // count of holds at 1 and runs nothing.
        Workspace.RefreshProjectNode(Workspace.ProjectList().front());
        EXPECT_EQ(Workspace.PanelRefreshCount(), before);
    }
    EXPECT_EQ(Workspace.PanelRefreshCount(), before + 1);
    EXPECT_EQ(Workspace.PanelHoldCount(), 0);
}

TEST_F(WorkspaceModel, ClosingAProjectTreeTakesTheSubProjectsOnlyItOwns) {
    const InterfacePtr<IServerDocument> top = Open("Top.PrjFpg"), only = Open("Only.PrjFpg"),
                                        shared = Open("Shared.PrjFpg"), other = Open("Other.PrjFpg");
    TProject* topProject = Workspace.FindProjectByPath(top->GetFileName());
    // Ownership is given as paths. Top owns Only and Shared, and Other owns Shared as well, which
    // is what keeps Shared out of the first result below.
    topProject->OwnedProjects = {only->GetFileName(), shared->GetFileName()};
    Workspace.FindProjectByPath(other->GetFileName())->OwnedProjects = {shared->GetFileName()};
    Workspace.SetFocusedProjectTo(topProject);
    const auto names = [](const QStringList& Paths) {
        QStringList result;
        for (const QString& path : Paths)
            result << QFileInfo(path).fileName();
        return result;
    };
    // The sub-projects come before the project that owns them. Other is in neither result, since
    // the tree is followed downwards from the focused project.
    EXPECT_EQ(names(CollectObjectPaths("FocusedProjectTree", QString(), false)),
              (QStringList{"Only.PrjFpg", "Top.PrjFpg"}))
        << "a sub-project another open project owns too stays open";
    EXPECT_EQ(names(CollectObjectPaths("FocusedProjectTreeAndSubProjects", QString(), false)),
              (QStringList{"Only.PrjFpg", "Shared.PrjFpg", "Top.PrjFpg"}));
    // The kind is matched without regard to case and returned in its standard spelling; an unknown
    // kind falls back to "Document".
    EXPECT_EQ(GetObjectKindFromParameters("ObjectKind=focusedprojecttree"), "FocusedProjectTree");
    EXPECT_EQ(GetObjectKindFromParameters("ObjectKind=Nonsense"), "Document");
    // Spaces around the value are dropped and case is ignored. An unknown mode becomes the
    // standard one.
    EXPECT_EQ(GetSaveModeParameter("SaveMode= saveas "), eSaveMode_SaveAs);
    EXPECT_EQ(GetSaveModeParameter("SaveMode=Other"), eSaveMode_Standard);
}

TEST(WorkspaceCompileMode, TheActionOrTheTargetChoosesTheMode) {
    // An action, when given, decides alone: "Action=Compile|Target=Document" gives 3 although that
    // target by itself gives 1. An unknown action and an empty text also give 3.
    const struct {
        const char* Parameters;
        int32_t Mode;
    } cases[] = {
        {"Action=Recompile", 2},
        {"Action=compiledocument", 1},
        {"Action=Compile", 3},
        {"Action=Whatever", 3},
        {"Target=Document", 1},
        {"Target=Project", 3},
        {"", 3},
        {"Action=Compile|Target=Document", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetCompileMode(QString::fromLatin1(c.Parameters)), c.Mode) << c.Parameters;
}

TEST(WorkspaceModule, IdleWorkRunsAtMostOnceASecondAndAtOnceWhenTheTickCounterWraps) {
    const InterfacePtr<IServerModule> module =
        TServerModule::Make<TAtlasdeskServerModule>(InterfacePtr<IClient>());
    auto* atlasdesk = static_cast<TAtlasdeskServerModule*>(static_cast<IServerModuleImpl*>(module.Get()));
    // This test has no fixture, so it sets the current workspace itself and must clear it before
    // this local one is destroyed.
    TWorkspace workspace(nullptr);
    SetCurrentWorkspace(&workspace);
    // Two calls set the module's last run to 2000 whatever the tick count was at its start.
    atlasdesk->IdleAt(0);
    atlasdesk->IdleAt(2000);
    // How often the first two calls did idle work depends on the module's starting tick, so the
    // later counts are relative to this one.
    const int32_t runs = workspace.IdleCount();
    atlasdesk->IdleAt(2500);
    EXPECT_EQ(workspace.IdleCount(), runs) << "half a second later: not yet";
    // 3001 is 1001 ms after the run at 2000, whereas 2500 was only 500 ms after it and must not
    // have moved the last run.
    atlasdesk->IdleAt(3001);
    EXPECT_EQ(workspace.IdleCount(), runs + 1);
    atlasdesk->IdleAt(100); // the counter wrapped
    // 100 is lower than the last run's 3001. Waiting for the counter to pass 4001 again would stop
    // idle work for a long time, so a tick that goes backwards counts as due.
    EXPECT_EQ(workspace.IdleCount(), runs + 2);
    SetCurrentWorkspace(nullptr);
}

namespace workspace_portal {

// Design items are looked up only once a test makes the service available.
class TItemLookup : public TNonRefCountedObject<IDeviceSheetLookup> {
public:
    // Installs itself as the lookup for as long as it lives and puts the previous one back when
    // destroyed, so instances have to end in the reverse order of their creation.
    TItemLookup() { FPrevious = SetDeviceSheetLookup(this); }
    ~TItemLookup() override { SetDeviceSheetLookup(FPrevious); }
    QString FindDeviceSheet(const QString&) override { return QString(); }
    void SetUpDeviceSheetFolders() override {}
    bool DesignItemServiceAvailable() override { return Available; }
    QString FindDesignItemSheet(const QString& Id, const QString&, const QString&) override {
        // Counts the request even when the service is unavailable, so an attempt that finds
        // nothing shows up too.
        ++Lookups;
        return Available ? Found.value(Id) : QString();
    }
    bool Available = false;
    QMap<QString, QString> Found;
    int Lookups = 0;

private:
    IDeviceSheetLookup* FPrevious;
};

} // namespace workspace_portal

TEST_F(WorkspaceModel, OnlyTheDesignItemCacheLoadingResolvesThePendingDeviceSheetsAgain) {
    const InterfacePtr<IServerDocument> a = Open("A.PrjFpg"), b = Open("B.PrjFpg");
    TProject* pending = Workspace.FindProjectByPath(a->GetFileName());
    TProject* settled = Workspace.FindProjectByPath(b->GetFileName());
    ASSERT_TRUE(pending && settled);
    TProjectStructureItem* item = pending->ProjectStructure().AddItem(QStringLiteral("SheetSymbol"));
    item->SetParameter(QStringLiteral("DesignItemId"), QStringLiteral("CPU-1"));
    item->SetParameter(QStringLiteral("SymbolType"), QStringLiteral("Design Item"));
    workspace_portal::TItemLookup lookup;
    // The service is not available yet, so this attempt leaves the item pending, the state the
    // notifications below start from.
    TProjectServices(*pending).ResolveDeviceSheets();
    ASSERT_TRUE(TProjectServices(*pending).DeviceSheetsPending());
    const QString sheet = testing_support::WriteFile(FFolder + "/items/Cpu.SchDoc", "x");
    lookup.Available = true;
    lookup.Found = {{"CPU-1", sheet}};
    // The first attempt may have asked already; from here on the count belongs to the
    // notifications.
    lookup.Lookups = 0;

    const auto portal = [&](int32_t Code, const char* Application) {
        Workspace.HandleNotification(InterfacePtr<INotification>(static_cast<IVarnoxPortalNotification*>(
            new TVarnoxPortalNotification(Code, QLatin1String(Application)))));
    };
    // Signed in, signed out, a failed sign-in, a password reset, a changed connect mode, and
    // another application's cache: the workspace stays as it is.
    const QStringList focusBefore = Names();
    for (const int32_t code :
         {cLoggedIn, cLoggedOut, cFailedLogin, cResettingPassword, cConnectWithVarnoxChanged})
        portal(code, "ZUD");
    // This is the right code from the wrong application, so both have to match before anything is
    // resolved.
    portal(cCacheLoaded, "Other");
    EXPECT_EQ(lookup.Lookups, 0);
    EXPECT_TRUE(TProjectServices(*pending).DeviceSheetsPending());
    EXPECT_TRUE(pending->LogicalDocuments().empty());
    EXPECT_EQ(Names(), focusBefore);

    // The design item cache has loaded: the waiting project finds its sheet, the other is
    // not asked.
    portal(cCacheLoaded, "zud");
    // The application's name matches in lower case too. One lookup means that the one pending item
    // was asked for once and that B caused no request.
    EXPECT_EQ(lookup.Lookups, 1);
    EXPECT_FALSE(TProjectServices(*pending).DeviceSheetsPending());
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(pending->LogicalDocuments().size(), 1u);
    EXPECT_EQ(pending->LogicalDocuments()[0]->FullPath(), sheet);
    EXPECT_TRUE(settled->LogicalDocuments().empty());
    portal(cCacheLoaded, "ZUD");
    EXPECT_EQ(lookup.Lookups, 1) << "nothing is pending any more";
}

namespace workspace_panel_show {

// Counts the host's requests to show a panel.
class TPanelShowingGUIManager : public TInterfacedObject<IGUIManagerStub> {
public:
    // Records hiding as well as showing, so an unexpected hide would also make the list differ.
    void SetPanelVisibleInCurrentForm(const QString& AViewName, LongBool IsVisible) override {
        Shown << AViewName + (IsVisible ? QStringLiteral(" shown") : QStringLiteral(" hidden"));
    }
    QStringList Shown;
};

class TPanelShowingClient : public testing_support::TBroadcastingClient {
public:
    InterfacePtr<IGUIManager> GetGUIManager() override { return GUI; }
    // Created once per client, so the requests add up over repeated calls to GetGUIManager.
    InterfacePtr<TPanelShowingGUIManager> GUI{new TPanelShowingGUIManager};
};

// Every project a load opens asks for the Projects panel; under the load's hold it is shown
// once, when the hold ends, and at once outside a hold.
TEST_F(WorkspaceModel, TheProjectsPanelAskedForDuringAHoldIsShownOnceAtItsEnd) {
    const InterfacePtr<TPanelShowingClient> client(new TPanelShowingClient);
    SetClient(client.Get());
    {
        // The requests are made under two holds. When the inner one ends the outer still holds the
        // panel back, and the outer's end shows it once for both requests.
        TPanelHold outer(Workspace);
        TPanelHold inner(Workspace);
        ShowProjectsPanel();
        ShowProjectsPanel();
        EXPECT_TRUE(client->GUI->Shown.isEmpty());
    }
    EXPECT_EQ(client->GUI->Shown, QStringList({"Projects shown"}));
    ShowProjectsPanel();
    // With no hold in force the request goes through at once, making two entries in all.
    EXPECT_EQ(client->GUI->Shown.size(), 2);
    { TPanelHold hold(Workspace); }
    EXPECT_EQ(client->GUI->Shown.size(), 2) << "a hold in which nothing asked shows nothing";
    // The client is owned by this test, so it is unregistered before the local reference releases
    // it.
    SetClient(nullptr);
}

} // namespace workspace_panel_show
